#pragma once
#include "core/Math.h"
#include "scene/Component.h"

namespace ff {

class RectTransform;
class UiPainter;

// Something a canvas draws in its element's rectangle: an image or a text. Its colour
// (alpha included) tints what it draws; `RaycastTarget` makes it take pointer events.
class Graphic : public Component {
 public:
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float Alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool r) { raycastTarget_ = r; }

  RectTransform* Rect() const;
  // Draws into the painter, whose transform maps the rectangle's local space to pixels
  // and whose tint already holds the colour and the group alpha.
  virtual void Paint(UiPainter& painter) = 0;

  void Awake() override;

 private:
  Color color_;
  bool raycastTarget_ = true;
};

}  // namespace ff
