#pragma once
#include "core/Math.h"
#include "core/Object.h"
#include "scene/Component.h"

namespace ff {
class Node;
}

// On the plate's node. The visible model is a separate child (Mesh()), so the wobble can
// tilt it while the node itself lifts and spins.
class PlateController : public ff::Component {
 public:
  explicit PlateController(ff::Node* mesh = nullptr) : mesh(mesh) {}

  ff::Node* Mesh() const { return mesh; }
  // The finished stack's node; null while there is none.
  ff::Node* FoodRoot() const { return foodRoot.Get(); }
  void SetFoodRoot(ff::Node* node) { foodRoot = node; }
  ff::Vec3 InitPosition() const { return initPosition; }
  ff::Vec3 InitLocalPosition() const { return initLocalPosition; }

  void Awake() override;

 private:
  ff::Node* mesh;
  ff::Weak<ff::Node> foodRoot;
  ff::Vec3 initPosition{0};
  ff::Vec3 initLocalPosition{0};
};
