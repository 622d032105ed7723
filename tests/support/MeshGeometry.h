#pragma once
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "core/Math.h"
#include "render/Mesh.h"

namespace ff {

// What a built mesh is as a solid, for tests of mesh builders.
struct Geometry {
  bool closed = true;     // every edge, once coincident vertices merge, has one twin
  bool consistent = true; // ... running the other way
  int degenerate = 0;
  double volume = 0;      // signed, positive when the faces point outward
  double topArea = 0;     // area seen from the camera (-z)
  float zmin = 1e9f, zmax = -1e9f;
  Vec2 lo{1e9f}, hi{-1e9f};
  int normalsAgainstFaces = 0;
  bool colorsInRange = true, normalsUnit = true;
};

// Winding in the engine's left-handed frame: counter-clockwise seen from outside, so the
// outward face normal of a stored triangle (a, b, c) is cross(c - a, b - a).
inline Geometry Inspect(const Mesh& m) {
  Geometry g;
  std::map<std::tuple<long, long, long>, int> weld;
  std::vector<int> id(m.vertices.size());
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    const Vec3 p = m.vertices[i].position;
    const auto key = std::make_tuple(std::lround(p.x * 1e5), std::lround(p.y * 1e5), std::lround(p.z * 1e5));
    id[i] = weld.emplace(key, static_cast<int>(weld.size())).first->second;
    g.zmin = std::min(g.zmin, p.z);
    g.zmax = std::max(g.zmax, p.z);
    g.lo = glm::min(g.lo, Vec2(p));
    g.hi = glm::max(g.hi, Vec2(p));
    const Color c = m.vertices[i].color;
    for (float ch : {c.r, c.g, c.b, c.a}) g.colorsInRange = g.colorsInRange && ch >= 0 && ch <= 1;
    g.normalsUnit = g.normalsUnit && std::abs(glm::length(m.vertices[i].normal) - 1) < 1e-3f;
  }
  std::map<std::pair<int, int>, int> edges;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const uint32_t i0 = m.indices[t], i1 = m.indices[t + 1], i2 = m.indices[t + 2];
    const int a = id[i0], b = id[i1], c = id[i2];
    if (a == b || b == c || a == c) {
      ++g.degenerate;
      continue;
    }
    ++edges[{a, b}];
    ++edges[{b, c}];
    ++edges[{c, a}];
    const Vec3 p0 = m.vertices[i0].position, p1 = m.vertices[i1].position, p2 = m.vertices[i2].position;
    const Vec3 n = glm::cross(p2 - p0, p1 - p0);
    g.volume += glm::dot(glm::dvec3(p0), glm::cross(glm::dvec3(p2), glm::dvec3(p1))) / 6.0;
    if (n.z < 0) g.topArea += -0.5 * n.z;
    if (glm::length(n) > 1e-7f)
      for (uint32_t i : {i0, i1, i2})
        if (glm::dot(m.vertices[i].normal, glm::normalize(n)) < -0.2f) ++g.normalsAgainstFaces;
  }
  for (const auto& [e, count] : edges) {
    if (count != 1) g.consistent = false;
    auto twin = edges.find({e.second, e.first});
    if (twin == edges.end()) g.closed = false;
    else if (twin->second != count) g.consistent = false;
  }
  return g;
}

}  // namespace ff
