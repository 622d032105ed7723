#pragma once
#include <cmath>
#include <initializer_list>
#include <vector>

#include "core/Math.h"
#include "ui/UiPainter.h"
#include "ui/UiRect.h"

namespace ff {

// A vector icon: draws itself filling the square `r` (local units of the painter).
using IconDrawer = void (*)(UiPainter& p, const UiRect& r);

// Drawing in a unit square laid over `r`: (0,0) bottom-left, (1,1) top-right; lengths
// are fractions of the side, so an icon looks the same at every size.
struct IconPen {
  UiPainter& p;
  UiRect r;
  Vec2 P(float x, float y) const { return {r.x + x * r.width, r.y + y * r.height}; }
  float L(float v) const { return v * r.width; }
  UiRect R(float x, float y, float w, float h) const { return {r.x + x * r.width, r.y + y * r.height, w * r.width, h * r.height}; }
  void Rect(float x, float y, float w, float h, float rad, const UiFill& f) { p.FillRoundedRect(R(x, y, w, h), L(rad), f); }
  void Circle(float x, float y, float rad, const UiFill& f) { p.FillCircle(P(x, y), L(rad), f); }
  void Ellipse(float x, float y, float rx, float ry, const UiFill& f) { p.FillEllipse(P(x, y), {L(rx), L(ry)}, f); }
  void Ring(float x, float y, float rad, float w, const UiFill& f) { p.StrokeCircle(P(x, y), L(rad), L(w), f); }
  void Line(float x0, float y0, float x1, float y1, float w, const UiFill& f) { p.Line(P(x0, y0), P(x1, y1), L(w), f); }
  void Poly(std::initializer_list<Vec2> pts, const UiFill& f) {
    std::vector<Vec2> v;
    for (Vec2 q : pts) v.push_back(P(q.x, q.y));
    p.FillConvex(v, f);
  }
  void Arc(float x, float y, float rad, float a0, float a1, float w, const UiFill& f) {
    p.Stroke(p.ArcPath(P(x, y), L(rad), a0, a1), false, L(w), f, true);
  }
  // An arrow head at the end of an arc, pointing along the direction of travel.
  void ArcHead(float x, float y, float rad, float angleDeg, bool ccw, float size, const UiFill& f) {
    const float a = angleDeg * kDeg2Rad;
    const Vec2 c(x, y), at = c + Vec2(std::cos(a), std::sin(a)) * rad;
    Vec2 dir = Vec2(-std::sin(a), std::cos(a)) * (ccw ? 1.0f : -1.0f);
    const Vec2 side(std::cos(a), std::sin(a));
    Poly({at + dir * size, at - dir * size * 0.2f + side * size * 0.75f, at - dir * size * 0.2f - side * size * 0.75f}, f);
  }
  UiFill V(Color top, Color bottom, float x, float y, float w, float h) const {
    return UiFill::Vertical(top, bottom, R(x, y, w, h));
  }
};

}  // namespace ff
