/*
 * Casts rays against box colliders: Raycast filters the registered ones by activity and layer,
 * then keeps the nearest hit that Intersect reports.
 */
#include "physics/Physics.h"

#include <algorithm>

#include "physics/BoxCollider.h"
#include "scene/Node.h"

namespace ff {

bool Physics::Intersect(const Ray& ray, const BoxCollider& box, float& distance) {
  // Work in the box's local frame with an unnormalised direction, so the slab
  // parameter is the world distance along the (unit) ray.
  const Mat4 inv = box.GetNode().WorldToLocal();
  const Vec3 o = Vec3(inv * Vec4(ray.origin, 1)) - box.Center();
  const Vec3 d = Vec3(inv * Vec4(ray.direction, 0));
  const Vec3 half = glm::abs(box.Size()) * 0.5f;
  // Starting tmin at 0 makes an origin inside the box hit at 0 and a box behind the ray miss. With
  // half 1, origin -3 and direction 1 on an axis, t runs from 2 to 4.
  float tmin = 0, tmax = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    // Parallel to these two faces, the ray misses unless it starts between them; dividing by d[i]
    // would be meaningless.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i];
    float t2 = (half[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  distance = tmin;
  return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  bool found = false;
  float best = maxDistance;
  for (BoxCollider* c : BoxCollider::All()) {
    if (!c->IsActiveAndEnabled()) continue;
    const int layer = c->CollisionLayer();
    // The range test must come first: shifting by a negative count or by 32 is undefined.
    if (layer < 0 || layer > 31 || !(layerMask & LayerBit(layer))) continue;
    float t;
    if (Intersect(ray, *c, t) && t <= best) {
      if (found && t == best) continue;  // ties go to the first created
      best = t;
      hit.node = c->NodePtr();
      hit.collider = c;
      hit.distance = t;
      hit.point = ray.At(t);
      found = true;
    }
  }
  return found;
}

}  // namespace ff
