#pragma once
#include <cstdint>
#include <vector>

#include "core/Math.h"
#include "render/Mesh.h"

namespace ff {

// Builds a mesh from vertices and triangles given the natural way round, then works out
// smooth normals. Each vertex belongs to a smoothing group: corners of one group at one
// place share their normal, corners of different groups (a cap and the wall below it)
// keep their own.
class MeshAssembler {
 public:
  // Colours are clamped to 0..1.
  uint32_t Add(Vec3 p, Color c, int group) {
    mesh_.vertices.push_back({p, Vec3(0), Clamp01(c)});
    groups_.push_back(group);
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
  }
  // a, b, c in right-handed order around the outward normal; stored in the left-handed
  // counter-clockwise order the renderer expects.
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    mesh_.indices.push_back(a);
    mesh_.indices.push_back(c);
    mesh_.indices.push_back(b);
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  int NewGroup() { return nextGroup_++; }
  Mesh& mesh() { return mesh_; }

  // Smooth normals per group: corners of one group at one place share a normal, except
  // across creases sharper than about 70 degrees (the cusps between notches), where the
  // vertex is split so each side keeps its own.
  void ComputeNormals();

 private:
  Mesh mesh_;
  std::vector<int> groups_;
  int nextGroup_ = 1;
};

}  // namespace ff
