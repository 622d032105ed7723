/*
 * Turns a node's pose and the lens settings into view and projection matrices, and converts points
 * between world, viewport and pixel space. The forward path goes world, view, clip, then pixels,
 * and the return path undoes it from the same aspect and pixel size. Cameras register in a shared
 * list on construction and leave it on destruction. The main camera lookup and the depth-ordered
 * list both draw on that list.
 */
#include "render/Camera.h"

#include <algorithm>

#include "render/Screen.h"
#include "scene/Node.h"

namespace ff {
namespace {
std::vector<Camera*> gCameras;
Camera* gMain = nullptr;
}  // namespace

Camera::Camera() { gCameras.push_back(this); }

// Both globals hold raw pointers, so both must forget this camera or Main could return a dead one.
Camera::~Camera() {
  std::erase(gCameras, this);
  if (gMain == this) gMain = nullptr;
}

int Camera::PixelWidth() const { return pixelWidth_ > 0 ? pixelWidth_ : Screen::Width(); }
int Camera::PixelHeight() const { return pixelHeight_ > 0 ? pixelHeight_ : Screen::Height(); }

float Camera::Aspect() const {
  if (aspect_ > 0) return aspect_;
  return static_cast<float>(PixelWidth()) / std::max(1, PixelHeight());
}

Mat4 Camera::ViewMatrix() const {
  // World to camera space with the camera's +z forward (left-handed, like the world).
  const Node& n = GetNode();
  // The node's scale is left out, so it cannot stretch the view.
  const Mat4 rt = glm::translate(Mat4(1), n.Position()) * glm::mat4_cast(n.Rotation());
  return glm::inverse(rt);
}

Mat4 Camera::ProjectionMatrix() const {
  if (orthographic_) {
    const float h = orthographicSize_, w = h * Aspect();
    return glm::orthoLH_NO(-w, w, -h, h, near_, far_);
  }
  return glm::perspectiveLH_NO(fieldOfView_ * kDeg2Rad, Aspect(), near_, far_);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Vec4 view = ViewMatrix() * Vec4(world, 1);
  const Vec4 clip = ProjectionMatrix() * view;
  const float w = orthographic_ ? 1.0f : clip.w;
  // In perspective, w equals the view distance, so a point in the camera's own plane would divide
  // by zero. Points behind the camera come out mirrored, with a negative z to tell them apart.
  const Vec3 ndc = Vec3(clip) / (w == 0 ? 1e-12f : w);
  return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 v = WorldToViewportPoint(world);
  return {v.x * PixelWidth(), v.y * PixelHeight(), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  // Point at view distance screen.z along the forward axis.
  const float nx = screen.x / PixelWidth() * 2 - 1;
  const float ny = screen.y / PixelHeight() * 2 - 1;
  Vec3 viewPoint;
  if (orthographic_) {
    viewPoint = {nx * orthographicSize_ * Aspect(), ny * orthographicSize_, screen.z};
  } else {
    // Half the view's height at distance 1: 60 degrees gives about 0.577, so 5.77 at distance 10.
    const float t = std::tan(fieldOfView_ * kDeg2Rad * 0.5f);
    viewPoint = {nx * t * Aspect() * screen.z, ny * t * screen.z, screen.z};
  }
  return Vec3(glm::inverse(ViewMatrix()) * Vec4(viewPoint, 1));
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  const Vec3 nearP = ScreenToWorldPoint({screen.x, screen.y, near_});
  // Orthographic rays are parallel and differ only in origin.
  if (orthographic_) return {nearP, glm::normalize(GetNode().Forward())};
  const Vec3 farP = ScreenToWorldPoint({screen.x, screen.y, near_ + 1});
  return {nearP, glm::normalize(farP - nearP)};
}

Camera* Camera::Main() {
  // A marked camera that is inactive is passed over for the first active one in creation order.
  if (gMain && gMain->IsActiveAndEnabled()) return gMain;
  for (Camera* c : gCameras)
    if (c->IsActiveAndEnabled()) return c;
  return nullptr;
}

void Camera::SetMain() { gMain = this; }

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> out;
  for (Camera* c : gCameras)
    if (c->IsActiveAndEnabled()) out.push_back(c);
  // A stable sort keeps cameras of equal depth in creation order.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });
  return out;
}

}  // namespace ff
