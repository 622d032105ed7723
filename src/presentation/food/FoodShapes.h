#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Math.h"

namespace ff {

// The outlines a food's "shape" field names, in the order of `FoodShapes::Names()`.
enum class FoodShape { Disc, Ring, Slab, RoundedSlab, Bread, Leaf, Blob, Patty, FriedEgg, Wedge, HalfMoon, Strip,
                       Mushroom, Drop };

class FoodShapes {
 public:
  // The shape vocabulary of the "shape" field.
  static const std::vector<std::string>& Names();
  // The outline's inside test in coordinates normalised to the footprint box [-1, 1]^2;
  // `corner` rounds the slabs' corners.
  static std::function<bool(Vec2)> Inside(FoodShape shape, float corner);
};

}  // namespace ff
