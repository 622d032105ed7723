#pragma once
#include "core/Math.h"
#include "tween/Tween.h"

namespace ff {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class TweenManager;

// Tweens of UI properties on the running app's tween manager. Each tween's target is
// the component it drives, so KillTarget(image) stops it and it dies with the component.
class UiTweens {
 public:
  static Tween Fade(Graphic* g, float to, float duration);
  static Tween Fade(CanvasGroup* g, float to, float duration);
  static Tween ColorTo(Graphic* g, Color to, float duration);
  static Tween FillAmount(Image* image, float to, float duration);
  static Tween AnchorPos(RectTransform* rect, Vec2 to, float duration);

 private:
  static TweenManager& Manager();
};

}  // namespace ff
