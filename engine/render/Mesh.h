#pragma once
#include <cstdint>
#include <vector>

#include "core/Math.h"

namespace ff {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Color color;
};

// Triangle mesh with per-vertex normals and colours, counter-clockwise front faces seen
// from outside in the engine's left-handed frame. The renderer uploads it once and again
// whenever `version` changes.
struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  uint64_t version = 0;

  size_t TriangleCount() const { return indices.size() / 3; }
  void Clear() {
    vertices.clear();
    indices.clear();
    ++version;
  }
};

}  // namespace ff
