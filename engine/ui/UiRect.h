/*
 * Does plain float arithmetic on rectangles held by value; nothing is clamped or reordered, so
 * sizes may go negative.
 */
#pragma once
#include "core/Math.h"

namespace ff {

// An axis-aligned rectangle: x, y is the corner with the smallest coordinates.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  float XMax() const { return x + width; }
  float YMax() const { return y + height; }
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 Size() const { return {width, height}; }
  // All four edges count as inside, so neighbours sharing an edge both contain its points.
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  // Insetting a 10 by 10 rectangle by 6 gives a size of -2; a negative d grows it.
  UiRect Inset(float d) const { return {x + d, y + d, width - 2 * d, height - 2 * d}; }
  UiRect Offset(Vec2 d) const { return {x + d.x, y + d.y, width, height}; }
  static UiRect FromMinMax(Vec2 mn, Vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace ff
