#pragma once
#include "core/Math.h"
#include "scene/Node.h"
#include "ui/RectTransform.h"

namespace ff {
class Camera;
}

// Where one coin flight starts: the reward's coin icon, with its world position taken
// when the record is made.
struct OriginCoinModel {
  ff::Node* transform = nullptr;
  ff::Vec3 position{0};
  // The node's own local position; FlyCoin replaces it with the start in its own space.
  ff::Vec3 localPosition{0};
  // The camera drawing `transform` when it is not the coin flight's (no caller has one).
  ff::Camera* camera = nullptr;
  ff::Vec3 screenPosition{0};

  OriginCoinModel() = default;
  explicit OriginCoinModel(ff::Node* node, ff::Camera* cam = nullptr) : transform(node), camera(cam) {
    if (node) {
      if (ff::RectTransform* r = ff::RectTransform::Of(node)) r->SyncChain();  // a layout not yet drawn
      position = node->Position();
      localPosition = node->LocalPosition();
    }
  }
};
