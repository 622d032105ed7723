#pragma once
#include "core/Math.h"
#include "scene/Node.h"
#include "ui/RectTransform.h"

namespace ff {
class Camera;
class Text;
}  // namespace ff

// Where one coin flight ends: the coin counter's icon and the counter's text.
struct AimCoinModel {
  ff::Node* transform = nullptr;
  ff::Vec3 position{0};
  ff::Vec3 localPosition{0};
  ff::Vec3 screenPosition{0};
  ff::Text* text = nullptr;
  ff::Camera* camera = nullptr;

  AimCoinModel() = default;
  AimCoinModel(ff::Node* node, ff::Text* counter, ff::Camera* cam = nullptr)
      : transform(node), text(counter), camera(cam) {
    if (node) {
      if (ff::RectTransform* r = ff::RectTransform::Of(node)) r->SyncChain();  // a layout not yet drawn
      position = node->Position();
      localPosition = node->LocalPosition();
    }
  }
};
