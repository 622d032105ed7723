#pragma once
#include <utility>

#include "core/Math.h"
#include "scene/Component.h"

namespace ff {
class Camera;
class Node;
}  // namespace ff

// On a camera: when created, and again whenever the screen changes size, widens the view
// on screens narrower than the 1080 x 1920 design so the design's width stays in view,
// and rescales a background. Add it after the camera component on the same node.
class CameraAutoFix : public ff::Component {
 public:
  explicit CameraAutoFix(ff::Node* background = nullptr) : background(background) {}

  ff::Node* background;
  float designOrthographicSize = 5;
  float designHeight = 1920;
  float designWidth = 1080;
  float designAspect = 0.5625f;
  ff::Camera* _camera = nullptr;

  // Half the visible height at `distance` from the camera, and half the visible width.
  std::pair<float, float> GetCameraAreaWithDistance(float distance) const;
  // Maps a world position seen at its own depth to where it is seen the same at depth
  // `aimZ`: x and y scaled by the ratio of the visible half sizes, z kept.
  ff::Vec3 ConvertWordPositionToCameraPosition(ff::Vec3 wordPosition, float aimZ) const;

  void Awake() override;
  void Update() override;

 private:
  void Fit();
  float baseView_ = 0;  // the size or field of view before the first fit
  ff::Vec3 baseScale_{1};
  int fittedWidth_ = 0, fittedHeight_ = 0;
};
