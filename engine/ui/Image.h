#pragma once
#include "ui/Graphic.h"
#include "ui/IconPen.h"
#include "ui/UiRect.h"

namespace ff {

class UiTexture;

enum class ImageShape { Rect, RoundedRect, Circle, Icon, Sprite };

// A UI picture: a shape (rectangle, rounded rectangle, circle) with optional gradient,
// outline and drop shadow, a vector icon (see IconPen), or a texture. Its colour tints
// it; `FillAmount` shows only the left part (progress bars).
class Image : public Graphic {
 public:
  ImageShape Shape() const { return shape_; }
  void SetShape(ImageShape s) { shape_ = s; }
  float CornerRadius() const { return radius_; }
  // Also makes the shape a rounded rectangle.
  void SetCornerRadius(float r) {
    radius_ = r;
    shape_ = ImageShape::RoundedRect;
  }
  // Colours from top to bottom (or left to right), multiplied by the image's colour.
  void SetGradient(Color top, Color bottom) { SetGradientMode(1, top, bottom); }
  void SetHorizontalGradient(Color left, Color right) { SetGradientMode(2, left, right); }
  void ClearGradient() { gradient_ = 0; }
  void SetOutline(Color c, float width) {
    outlineColor_ = c;
    outlineWidth_ = width;
  }
  // A soft shadow of the shape, offset in canvas units (negative y: below).
  void SetShadow(Color c, Vec2 offset, float blur) {
    shadowColor_ = c;
    shadowOffset_ = offset;
    shadowBlur_ = blur;
  }
  void ClearShadow() { shadowColor_.a = 0; }
  IconDrawer Icon() const { return icon_; }
  void SetIcon(IconDrawer draw) {
    icon_ = draw;
    shape_ = ImageShape::Icon;
  }
  void SetSprite(const UiTexture* texture, UiRect uv = {0, 0, 1, 1}) {
    sprite_ = texture;
    spriteUv_ = uv;
    shape_ = ImageShape::Sprite;
  }
  const UiTexture* Sprite() const { return sprite_; }

  // 0..1 (clamped): the share shown from the left edge.
  float FillAmount() const { return fill_; }
  void SetFillAmount(float f) { fill_ = f < 0 ? 0 : f > 1 ? 1 : f; }
  // The right edge of what the fill shows, in local units.
  float FillEdge() const;

  void Paint(UiPainter& painter) override;

 private:
  void SetGradientMode(int mode, Color a, Color b) {
    gradient_ = mode;
    gradientA_ = a;
    gradientB_ = b;
  }

  ImageShape shape_ = ImageShape::Rect;
  float radius_ = 0;
  int gradient_ = 0;  // 0 none, 1 vertical, 2 horizontal
  Color gradientA_, gradientB_;
  Color outlineColor_{0, 0, 0, 0};
  float outlineWidth_ = 0;
  Color shadowColor_{0, 0, 0, 0};
  Vec2 shadowOffset_{0, -8};
  float shadowBlur_ = 16;
  IconDrawer icon_ = nullptr;
  const UiTexture* sprite_ = nullptr;
  UiRect spriteUv_{0, 0, 1, 1};
  float fill_ = 1;
};

}  // namespace ff
