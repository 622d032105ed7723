/*
 * Gives a finished triangle list smooth normals, splitting vertices where one normal cannot serve
 * all their faces. Vertices are first clustered by group and position, then each cluster's faces
 * are listed, and finally each triangle corner sums the listed faces that lie close enough to its
 * own. It runs after all vertices and triangles are added, since it reads them as a whole and
 * rewrites indices.
 */
#include "render/MeshAssembler.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace ff {

void MeshAssembler::ComputeNormals() {
  const size_t nv = mesh_.vertices.size();
  const size_t tris = mesh_.indices.size() / 3;
  // Cluster the vertices by group and place.
  using Key = std::tuple<int, long, long, long>;
  std::vector<Key> keys(nv);
  for (size_t i = 0; i < nv; ++i) {
    const Vec3 p = mesh_.vertices[i].position;
    // Rounding to a grid of 1/20000 unit lets positions that differ only by float error compare
    // equal.
    keys[i] = {groups_[i], std::lround(p.x * 2e4), std::lround(p.y * 2e4), std::lround(p.z * 2e4)};
  }
  std::vector<uint32_t> order(nv);
  for (size_t i = 0; i < nv; ++i) order[i] = static_cast<uint32_t>(i);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
  std::vector<uint32_t> cluster(nv);
  uint32_t clusters = 0;
  for (size_t k = 0; k < nv; ++k) {
    if (k > 0 && keys[order[k]] != keys[order[k - 1]]) ++clusters;
    cluster[order[k]] = clusters;
  }
  ++clusters;
  // Faces around each cluster, as offsets into one array.
  std::vector<Vec3> faceN(tris);
  std::vector<uint32_t> start(clusters + 1, 0);
  for (size_t t = 0; t < tris; ++t) {
    const uint32_t i0 = mesh_.indices[3 * t], i1 = mesh_.indices[3 * t + 1], i2 = mesh_.indices[3 * t + 2];
    const Vec3 p0 = mesh_.vertices[i0].position, p1 = mesh_.vertices[i1].position, p2 = mesh_.vertices[i2].position;
    faceN[t] = glm::cross(p2 - p0, p1 - p0);  // outward for the stored left-handed order
    for (uint32_t i : {i0, i1, i2}) ++start[cluster[i] + 1];
  }
  // Running sums turn the counts into ranges: counts of 3 and 2 give 0, 3, 5, so cluster 1 owns
  // faces[3] and faces[4].
  for (uint32_t c = 0; c < clusters; ++c) start[c + 1] += start[c];
  std::vector<uint32_t> faces(start[clusters]);
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  for (size_t t = 0; t < tris; ++t)
    for (int c = 0; c < 3; ++c) faces[fill[cluster[mesh_.indices[3 * t + c]]]++] = static_cast<uint32_t>(t);

  auto unit = [](Vec3 n) {
    const float len = glm::length(n);
    return len > 1e-12f ? n / len : Vec3(0, 0, -1);
  };
  std::vector<Vec3> faceU(tris);
  for (size_t t = 0; t < tris; ++t) faceU[t] = unit(faceN[t]);
  std::vector<bool> set(nv, false);
  std::vector<std::vector<uint32_t>> splits(nv);
  for (size_t t = 0; t < tris; ++t) {
    for (int c = 0; c < 3; ++c) {
      const uint32_t i = mesh_.indices[3 * t + c];
      const uint32_t cl = cluster[i];
      Vec3 sum(0);
      // The sum takes unnormalised cross products, so larger faces weigh more; the crease test
      // uses unit normals, with 0.34 being the cosine of about 70 degrees.
      for (uint32_t k = start[cl]; k < start[cl + 1]; ++k)
        if (glm::dot(faceU[faces[k]], faceU[t]) > 0.34f) sum += faceN[faces[k]];
      const Vec3 n = unit(sum);
      if (!set[i]) {
        mesh_.vertices[i].normal = n;
        set[i] = true;
        continue;
      }
      // Normals within about 6 degrees share one vertex, which keeps small differences from
      // multiplying vertices.
      if (glm::dot(mesh_.vertices[i].normal, n) >= 0.995f) continue;
      uint32_t use = 0;
      for (uint32_t j : splits[i])
        if (glm::dot(mesh_.vertices[j].normal, n) >= 0.995f) use = j;
      // Zero can mean "none found" because split vertices are appended, so their indices start at
      // nv, which is at least 1 here.
      if (!use) {
        Vertex v = mesh_.vertices[i];
        v.normal = n;
        mesh_.vertices.push_back(v);
        groups_.push_back(groups_[i]);
        use = static_cast<uint32_t>(mesh_.vertices.size() - 1);
        splits[i].push_back(use);
      }
      mesh_.indices[3 * t + c] = use;
    }
  }
}

}  // namespace ff
