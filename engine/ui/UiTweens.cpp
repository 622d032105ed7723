/*
 * Starts property animations by giving the tween manager a getter, a setter, an end value and a
 * duration. The component goes in twice: captured as a raw pointer by both lambdas, and as the
 * tween's target.
 */
#include "ui/UiTweens.h"

#include "platform/App.h"
#include "tween/TweenManager.h"
#include "ui/CanvasGroup.h"
#include "ui/Graphic.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace ff {

// Looked up on each call, so an app must exist before a tween is made.
TweenManager& UiTweens::Manager() { return App::Current().Tweens(); }

Tween UiTweens::Fade(Graphic* g, float to, float duration) {
  // g must stay alive while the tween runs, since both lambdas dereference it.
  return Manager().To([g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, to, duration, g);
}

Tween UiTweens::Fade(CanvasGroup* g, float to, float duration) {
  return Manager().To([g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, to, duration, g);
}

Tween UiTweens::ColorTo(Graphic* g, Color to, float duration) {
  return Manager().To([g] { return g->GetColor(); }, [g](Color c) { g->SetColor(c); }, to, duration, g);
}

Tween UiTweens::FillAmount(Image* image, float to, float duration) {
  return Manager().To([image] { return image->FillAmount(); }, [image](float f) { image->SetFillAmount(f); }, to,
                      duration, image);
}

Tween UiTweens::AnchorPos(RectTransform* rect, Vec2 to, float duration) {
  return Manager().To([rect] { return rect->AnchoredPosition(); }, [rect](Vec2 p) { rect->SetAnchoredPosition(p); },
                      to, duration, rect);
}

}  // namespace ff
