#pragma once
#include <vector>

#include "core/Math.h"
#include "scene/Component.h"

namespace ff {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 At(float t) const { return origin + direction * t; }
};

enum class CameraClear { SolidColor, DepthOnly, Nothing };

// A camera on its node: looks along the node's +z with +y up. Screen points are pixels
// with the origin bottom-left; their z is the distance along the view direction.
class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool o) { orthographic_ = o; }
  // Vertical field of view in degrees.
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float f) { fieldOfView_ = f; }
  // Half the view's height in world units.
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float s) { orthographicSize_ = s; }
  // Width over height; follows the screen unless set.
  float Aspect() const;
  void SetAspect(float a) { aspect_ = a; }
  void ResetAspect() { aspect_ = 0; }
  float NearClip() const { return near_; }
  float FarClip() const { return far_; }
  void SetClipPlanes(float nearClip, float farClip) {
    near_ = nearClip;
    far_ = farClip;
  }

  // Bit i set: layer i is drawn.
  uint32_t CullingMask() const { return cullingMask_; }
  void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
  bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask_ >> layer) & 1u; }
  // Cameras draw one after another, lowest depth first.
  float Depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  CameraClear ClearFlags() const { return clear_; }
  void SetClearFlags(CameraClear c) { clear_ = c; }
  Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(Color c) { background_ = c; }

  // The screen this camera maps to; defaults to the platform's screen.
  int PixelWidth() const;
  int PixelHeight() const;
  void SetPixelSize(int w, int h) {
    pixelWidth_ = w;
    pixelHeight_ = h;
  }

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Ray ScreenPointToRay(Vec2 screen) const;

  // The camera marked main (the first created unless another is marked).
  static Camera* Main();
  void SetMain();
  // Every camera on an active node, lowest depth first.
  static std::vector<Camera*> AllCameras();

 private:
  bool orthographic_ = false;
  float fieldOfView_ = 60;
  float orthographicSize_ = 5;
  float aspect_ = 0;
  float near_ = 0.3f;
  float far_ = 1000;
  uint32_t cullingMask_ = 0xffffffffu;
  float depth_ = 0;
  CameraClear clear_ = CameraClear::SolidColor;
  Color background_ = Color::Hex(0x2c3e50);
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
};

}  // namespace ff
