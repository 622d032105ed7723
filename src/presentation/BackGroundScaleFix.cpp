/*
 * Reads the window size and main camera on Awake and sets the node's scale from them, or leaves it
 * alone without a camera or height.
 */
#include "presentation/BackGroundScaleFix.h"

#include "core/Log.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "scene/Node.h"

void BackGroundScaleFix::Awake() {
  ff::Camera* cam = ff::Camera::Main();
  const int w = ff::Screen::Width(), h = ff::Screen::Height();
  if (!cam || h <= 0) {
    if (!cam) ff::Log::Error("BackGroundScaleFix on {}: no main camera", GetNode().Name());
    return;
  }
  const float a = static_cast<float>(w) / static_cast<float>(h);
  const float f = cam->FieldOfView();
  const ff::Vec3 s = GetNode().LocalScale();
  // Both axes derive from s.x; s.y is ignored. At aspect 0.5625 and view 60, s.x = 1 gives x = 6.
  GetNode().SetLocalScale({s.x * (a / 0.5625f) * f / 10, s.x / 0.5625f * f / 10, s.z});
}
