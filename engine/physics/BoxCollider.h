#pragma once
#include <vector>

#include "core/Math.h"
#include "scene/Component.h"

namespace ff {

// An oriented box in its node's local frame: `Center` and `Size` are local, so the
// node's scale and rotation apply. It is picked on its node's layer unless given a
// collision layer of its own.
class BoxCollider : public Component {
 public:
  BoxCollider();
  ~BoxCollider() override;

  Vec3 Size() const { return size_; }
  void SetSize(Vec3 s) { size_ = s; }
  Vec3 Center() const { return center_; }
  void SetCenter(Vec3 c) { center_ = c; }
  // -1: the node's layer.
  int CollisionLayer() const;
  void SetCollisionLayer(int layer) { layer_ = layer; }

  // Every collider that exists, in creation order.
  static const std::vector<BoxCollider*>& All();

 private:
  Vec3 size_{1};
  Vec3 center_{0};
  int layer_ = -1;
};

}  // namespace ff
