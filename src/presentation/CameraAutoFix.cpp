/*
 * Widens the camera's view on narrow portrait windows and, for a perspective camera, rescales the
 * background to match. Awake records the original view and scale, and Update goes back to them
 * before each new fit. The remaining methods use the fitted view to convert positions between
 * depths.
 */
#include "presentation/CameraAutoFix.h"

#include <cmath>

#include "core/Log.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "scene/Node.h"

void CameraAutoFix::Awake() {
  _camera = GetNode().GetComponent<ff::Camera>();
  designHeight = 1920;
  designWidth = 1080;
  designAspect = 0.5625f;
  if (!_camera) {
    ff::Log::Error("CameraAutoFix on {} has no camera", GetNode().Name());
    return;
  }
  baseView_ = _camera->Orthographic() ? _camera->OrthographicSize() : _camera->FieldOfView();
  if (background) baseScale_ = background->LocalScale();
  Fit();
}

void CameraAutoFix::Update() {
  // A resized window (F11, a phone turned round) is fitted again from the view the
  // camera had before the first fit, so the board keeps the same place in it.
  if (!_camera || (ff::Screen::Width() == fittedWidth_ && ff::Screen::Height() == fittedHeight_)) return;
  // Restored first because Fit multiplies the background's present scale and may leave the view as
  // it is; repeated resizes would otherwise pile up.
  if (_camera->Orthographic()) _camera->SetOrthographicSize(baseView_);
  else _camera->SetFieldOfView(baseView_);
  if (background) background->SetLocalScale(baseScale_);
  Fit();
}

void CameraAutoFix::Fit() {
  const int w = ff::Screen::Width(), h = ff::Screen::Height();
  // Noted before the size check, so a window of zero size is not tried again each frame.
  fittedWidth_ = w;
  fittedHeight_ = h;
  if (w <= 0 || h <= 0) return;
  const bool portrait = h >= w;
  const float a = static_cast<float>(w) / static_cast<float>(h);
  if (_camera->Orthographic()) {
    designOrthographicSize = 5;
    if (portrait) {
      // At 1080x2400 the aspect is 0.45, so the size becomes 5 * 0.5625 / 0.45 = 6.25.
      if (designAspect > a) _camera->SetOrthographicSize(designOrthographicSize * designAspect / a);
      else if (designAspect < a) _camera->SetOrthographicSize(designOrthographicSize);
    }
    return;
  }
  if (portrait && designAspect > a) _camera->SetFieldOfView(60 * designAspect / a);
  if (background) {
    const ff::Vec3 s = background->LocalScale();
    // Read after the view was set above, so the background follows the fitted angle.
    const float f = _camera->FieldOfView();
    background->SetLocalScale({s.x * (a / designAspect) * f / 60, s.x / designAspect * f / 60, s.z});
  }
}

std::pair<float, float> CameraAutoFix::GetCameraAreaWithDistance(float distance) const {
  if (!_camera) return {0, 0};
  // Half the visible height, then half the width: 90 degrees at distance 10 gives 10.
  const float halfH = std::tan(_camera->FieldOfView() * 0.5f * ff::kDeg2Rad) * distance;
  return {halfH, halfH * _camera->Aspect()};
}

ff::Vec3 CameraAutoFix::ConvertWordPositionToCameraPosition(ff::Vec3 p, float aimZ) const {
  if (!_camera) return p;
  const float camZ = _camera->GetNode().Position().z;
  // With the camera at z -10, a point at z 0 and aimZ 10, the distances are 20 and 10, so x and y
  // double.
  const auto aim = GetCameraAreaWithDistance(aimZ - camZ);
  const auto own = GetCameraAreaWithDistance(p.z - camZ);
  // A position at the camera's own depth has no visible area to scale from.
  if (own.first == 0 || own.second == 0) return p;
  return {p.x * aim.second / own.second, p.y * aim.first / own.first, p.z};
}
