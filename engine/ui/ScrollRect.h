#pragma once
#include "core/Math.h"
#include "input/EventSystem.h"
#include "scene/Component.h"

namespace ff {

class RectTransform;

// A scroll view: dragging moves `Content` (a child rectangle, usually larger than this
// viewport) along the enabled axes; past its ends it stretches with resistance and
// springs back in about `Elasticity` seconds; released, it glides on and slows down by
// `DecelerationRate` per second. Put a raycast-target image (it may be transparent) and a
// RectMask on the viewport.
//
// The mouse wheel over it moves the content by `WheelStep` canvas units a notch, kept
// within its ends.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  RectTransform* Content() const { return content_; }
  void SetContent(RectTransform* c) { content_ = c; }
  bool Vertical() const { return vertical_; }
  bool Horizontal() const { return horizontal_; }
  void SetAxes(bool horizontal, bool vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
  }
  float Elasticity() const { return elasticity_; }
  void SetElasticity(float e) { elasticity_ = e; }
  float DecelerationRate() const { return deceleration_; }
  void SetDecelerationRate(float d) { deceleration_ = d; }
  void SetInertia(bool on) { inertia_ = on; }
  float WheelStep() const { return wheelStep_; }
  void SetWheelStep(float units) { wheelStep_ = units; }
  Vec2 Velocity() const { return velocity_; }
  bool Dragging() const { return dragging_; }
  void StopMovement() { velocity_ = Vec2(0); }

  // 1 with the content's top at the viewport's top, 0 with its bottom at the bottom.
  float VerticalNormalizedPosition();
  void SetVerticalNormalizedPosition(float v);

  // How far the content lies outside its allowed range, in canvas units (0 inside).
  Vec2 Overshoot();

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void Update() override;
  // One step of the glide and spring-back (Update calls it with the frame time).
  void Step(float dt);

 private:
  float PixelsPerUnit() const;
  void Bounds(Vec2& min, Vec2& max);  // allowed anchored positions of the content
  Vec2 Offset(Vec2 pos);

  RectTransform* content_ = nullptr;
  bool horizontal_ = false;
  bool vertical_ = true;
  float elasticity_ = 0.1f;
  float deceleration_ = 0.135f;
  bool inertia_ = true;
  float wheelStep_ = 120;
  bool dragging_ = false;
  Vec2 velocity_{0};
  Vec2 springVelocity_{0};
  Vec2 dragStartPointer_{0};
  Vec2 dragStartContent_{0};
  Vec2 prevPosition_{0};
};

}  // namespace ff
