#pragma once
#include "core/Math.h"
#include "scene/Component.h"
#include "ui/UiRect.h"

namespace ff {

// Where a UI element sits in its parent's rectangle. Anchors (0..1 of the parent's size)
// pin the element's corners; `SizeDelta` is what is added to the anchored span; the pivot
// (0..1 of the element) is the point `AnchoredPosition` places, relative to the anchors'
// reference point. The node's local position is kept equal to the pivot's place in the
// parent's pivot frame, so node tweens (move, scale, rotate) work on UI elements, and a
// local move made from outside is taken as a new anchored position.
class RectTransform : public Component {
 public:
  static RectTransform* Of(const Node* node);

  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  Vec2 Pivot() const { return pivot_; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  Vec2 AnchoredPosition();
  void SetAnchorMin(Vec2 a);
  void SetAnchorMax(Vec2 a);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 p);
  void SetSizeDelta(Vec2 s);
  void SetAnchoredPosition(Vec2 p);
  // Anchors and pivot at one point of the parent (e.g. {0.5, 1} for top centre).
  void SetAnchor(Vec2 point) {
    SetAnchors(point, point);
    SetPivot(point);
  }
  // Stretches over the parent's whole rectangle with `inset` on every side.
  void Stretch(float inset = 0);
  // Sets the rectangle's size (keeping anchors).
  void SetSize(Vec2 size);

  // Size in own units.
  Vec2 Size() const;
  // The rectangle in own units, around the pivot (the node's origin).
  UiRect Rect() const;
  // Bounds in screen pixels (origin bottom-left) and in canvas units.
  UiRect ScreenRect();
  UiRect CanvasRect();
  // Whether a screen point is inside the rectangle as transformed (scale, rotation).
  bool ContainsScreenPoint(Vec2 screen);
  // A screen point (pixels) in this element's local space, where Rect() lies; a child
  // anchored at this element's pivot takes it as its anchored position.
  Vec2 ScreenToLocalPoint(Vec2 screen);

  // Brings the node's local position up to date with the anchors and the parent's size;
  // the canvas runs it top-down before drawing and hit-testing.
  void SyncLayout();
  // Syncs the chain from the canvas root down to this element.
  void SyncChain();

  // Root rectangles (a canvas) have no parent rectangle; their size is `SizeDelta`.
  bool IsRoot() const;

 private:
  Vec2 AnchorReference() const;

  Vec2 anchorMin_{0.5f};
  Vec2 anchorMax_{0.5f};
  Vec2 pivot_{0.5f};
  Vec2 sizeDelta_{100};
  Vec2 anchoredPosition_{0};
  Vec2 lastLocal_{0};
  Vec2 lastReference_{0};
  bool synced_ = false;
};

}  // namespace ff
