/*
 * Moves a content rectangle inside a viewport by drag, wheel and per-frame motion. Offset is the
 * shared rule for the ends: it returns the correction that brings a proposed position back in
 * range. Dragging softens that correction, the wheel applies it in full, and Step springs along
 * it. While a drag lasts, Step only measures speed, which becomes the glide after release.
 */
#include "ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/App.h"
#include "scene/Node.h"
#include "ui/RectTransform.h"

namespace ff {
namespace {

// Resistance past the ends: the further out, the less the content follows the finger.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  // Grows ever more slowly and stays below the view size: 100 units out in a 500-unit view gives
  // about 49.5. The sign follows the input.
  return (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// A critically damped approach to `target` in about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime, x = omega * dt;
  // A rational approximation of exp(-x), which stays between 0 and 1 for any positive step, so
  // long frames do not blow up.
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True once the step has passed the target; snapping there and dropping the velocity prevents
  // oscillation.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

}  // namespace

float ScrollRect::PixelsPerUnit() const {
  const float s = GetNode().LossyScale().x;
  // PixelsPerUnit is used as a divisor, so a zero or negative scale falls back to 1.
  return s > 0 ? s : 1;
}

// Tests a proposed anchored position without moving the content. Adding the result to `pos` brings
// it into range; for example, a content top at 150 under a viewport top at 200 gives +50.
Vec2 ScrollRect::Offset(Vec2 pos) {
  RectTransform* view = RectTransform::Of(NodePtr());
  if (!content_ || !view) return Vec2(0);
  const UiRect v = view->Rect();
  const UiRect cr = content_->Rect();
  // AnchoredPosition syncs the layout, so it must run before the local position is read below.
  const Vec2 shift = pos - content_->AnchoredPosition();
  const Vec2 local = Vec2(content_->GetNode().LocalPosition()) + shift;
  const Vec2 mn = local + cr.Min(), mx = local + cr.Max();
  Vec2 off(0);
  if (horizontal_) {
    if (cr.width <= v.width) off.x = v.x - mn.x;  // short content rests at the left
    else if (mn.x > v.x) off.x = v.x - mn.x;
    else if (mx.x < v.XMax()) off.x = v.XMax() - mx.x;
  }
  if (vertical_) {
    if (cr.height <= v.height) off.y = v.YMax() - mx.y;  // short content rests at the top
    else if (mx.y < v.YMax()) off.y = v.YMax() - mx.y;
    else if (mn.y > v.y) off.y = v.y - mn.y;
  }
  // Rounding leaves hair-widths; treating them as overshoot would keep it moving.
  for (int a = 0; a < 2; ++a)
    if (std::abs(off[a]) < 1e-3f) off[a] = 0;
  return off;
}

Vec2 ScrollRect::Overshoot() { return content_ ? Offset(content_->AnchoredPosition()) : Vec2(0); }

float ScrollRect::VerticalNormalizedPosition() {
  RectTransform* view = RectTransform::Of(NodePtr());
  if (!content_ || !view) return 1;
  const UiRect v = view->Rect(), cr = content_->Rect();
  const float range = cr.height - v.height;
  if (range <= 0) return 1;
  const float top = content_->GetNode().LocalPosition().y + cr.YMax();
  // With 600 units of hidden height, a content top 150 above the viewport's gives 0.75. The result
  // is not clamped, so it leaves 0..1 during overshoot.
  return 1 - (top - v.YMax()) / range;
}

void ScrollRect::SetVerticalNormalizedPosition(float t) {
  RectTransform* view = RectTransform::Of(NodePtr());
  if (!content_ || !view) return;
  const UiRect v = view->Rect(), cr = content_->Rect();
  const float range = std::max(cr.height - v.height, 0.0f);
  const float top = content_->GetNode().LocalPosition().y + cr.YMax();
  const float want = v.YMax() + (1 - std::clamp(t, 0.0f, 1.0f)) * range;
  content_->SetAnchoredPosition(content_->AnchoredPosition() + Vec2(0, want - top));
  // Otherwise a glide in progress would carry the content away from the place just set.
  velocity_ = Vec2(0);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!content_ || !IsActiveAndEnabled()) return;
  dragging_ = true;
  velocity_ = springVelocity_ = Vec2(0);
  // From the press, not from where the drag threshold was crossed: the content stays
  // under the finger.
  dragStartPointer_ = e.pressPosition;
  dragStartContent_ = content_->AnchoredPosition();
  // Step derives drag speed from this; a stale value would count earlier moves as speed.
  prevPosition_ = dragStartContent_;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content_ || !IsActiveAndEnabled()) return;
  RectTransform* view = RectTransform::Of(NodePtr());
  // Pointer positions are in pixels, the content in canvas units: at scale 2, a 100-pixel drag
  // moves it 50 units. Measuring from the drag's start keeps the resistance from compounding
  // between events.
  const Vec2 delta = (e.position - dragStartPointer_) / PixelsPerUnit();
  Vec2 pos = dragStartContent_ + Vec2(horizontal_ ? delta.x : 0, vertical_ ? delta.y : 0);
  const Vec2 off = Offset(pos);
  const Vec2 viewSize = view ? view->Size() : Vec2(1);
  // Goes back to the end, then out again by the softened distance: 100 units past it in a 500-unit
  // view shows as about 49.5.
  for (int a = 0; a < 2; ++a)
    if (off[a] != 0) pos[a] = pos[a] + off[a] - RubberDelta(off[a], viewSize[a]);
  content_->SetAnchoredPosition(pos);
}

// The velocity is kept, since Step glides on with it.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (dragging_ || !content_ || !IsActiveAndEnabled()) return;
  // A notch away from the player shows what lies above: the content moves down.
  Vec2 pos = content_->AnchoredPosition();
  if (vertical_) pos.y -= e.scrollDelta.y * wheelStep_;
  if (horizontal_) pos.x -= e.scrollDelta.x * wheelStep_;
  // The full correction stops the wheel exactly at the end, with no stretch.
  content_->SetAnchoredPosition(pos + Offset(pos));
  velocity_ = Vec2(0);
  springVelocity_ = Vec2(0);
}

void ScrollRect::Update() {
  App* app = App::CurrentOrNull();
  Step(app ? app->GetClock().UnscaledDeltaTime() : 1.0f / 30);
}

void ScrollRect::Step(float dt) {
  // A zero step would also divide by zero in the drag speed below.
  if (!content_ || dt <= 0) return;
  Vec2 pos = content_->AnchoredPosition();
  const Vec2 start = pos;
  if (!dragging_) {
    const Vec2 off = Offset(pos);
    for (int a = 0; a < 2; ++a) {
      if (!(a == 0 ? horizontal_ : vertical_)) continue;
      if (off[a] != 0) {
        pos[a] = SmoothDamp(pos[a], pos[a] + off[a], springVelocity_[a], elasticity_, dt);
        // The spring takes over from the glide, which must not resume once the content is back.
        velocity_[a] = 0;
      } else if (inertia_) {
        springVelocity_[a] = 0;
        // Raising to `dt` makes the slowdown independent of frame rate: at 0.135, a speed of 1000
        // is 135 after one second, however it is divided into steps.
        velocity_[a] *= std::pow(deceleration_, dt);
        if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
        pos[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
  } else if (inertia_) {
    // Blends in the latest speed, by a sixth at 60 frames a second and fully from 0.1 seconds up.
    // Holding the finger still lets the speed fade, so a late release does not fling the content.
    velocity_ = glm::mix(velocity_, (pos - prevPosition_) / dt, std::min(dt * 10, 1.0f));
  }
  if (pos != start) content_->SetAnchoredPosition(pos);
  prevPosition_ = pos;
}

}  // namespace ff
