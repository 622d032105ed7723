#pragma once
#include <cstdint>
#include <limits>

#include "core/Math.h"
#include "render/Camera.h"

namespace ff {

class BoxCollider;
class Node;

struct RaycastHit {
  Node* node = nullptr;
  BoxCollider* collider = nullptr;
  float distance = 0;
  Vec3 point{0};
};

constexpr uint32_t LayerBit(int layer) { return 1u << layer; }
constexpr uint32_t kAllLayers = 0xffffffffu;

class Physics {
 public:
  // Nearest enabled collider on an active node, on a layer in `layerMask`, that the ray
  // enters within `maxDistance`. A ray starting inside a box hits it at distance 0.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                      uint32_t layerMask = kAllLayers);
  // Intersection of a ray with one collider; distance along the ray on success.
  static bool Intersect(const Ray& ray, const BoxCollider& box, float& distance);
};

}  // namespace ff
