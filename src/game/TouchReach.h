#pragma once
#include <optional>

#include "core/Math.h"

class FoodController;

// Where a finger can hold a stack: a screen point whose touch the board's pick turns into
// that stack's root. Taller stacks in front may leave only a rim of a stack in sight, or
// hide it from every ray; the hint and autoplay both ask before pointing at a stack.
class TouchReach {
 public:
  TouchReach() = delete;

  // A point on the stack rooted at `root`, its top tried first; none when stacks in front
  // hide every piece of it.
  static std::optional<ff::Vec2> PointOn(const FoodController& root);
};
