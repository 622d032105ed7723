/*
 * Keeps a list of the live colliders: construction appends and destruction erases, so it stays in
 * creation order, which Physics::Raycast relies on for ties.
 */
#include "physics/BoxCollider.h"

#include <algorithm>

#include "scene/Node.h"

namespace ff {
namespace {
std::vector<BoxCollider*>& Registry() {
  static std::vector<BoxCollider*> all;
  return all;
}
}  // namespace

BoxCollider::BoxCollider() { Registry().push_back(this); }
BoxCollider::~BoxCollider() { std::erase(Registry(), this); }

int BoxCollider::CollisionLayer() const { return layer_ >= 0 ? layer_ : GetNode().Layer(); }

const std::vector<BoxCollider*>& BoxCollider::All() { return Registry(); }

}  // namespace ff
