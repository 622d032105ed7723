/*
 * Tells whether a point lies inside a food's outline. Each outline is a fixed formula in footprint
 * coordinates with y upward, and Inside binds a shape and corner by value into a test that can
 * outlive the call.
 */
#include "presentation/food/FoodShapes.h"

#include <cmath>

#include "render/Outline.h"

namespace ff {

namespace {

constexpr float kPi = 3.14159265358979f;

const std::vector<std::string> kShapes = {"disc",  "ring",     "slab",  "roundedSlab", "bread",
                                          "leaf",  "blob",     "patty", "friedEgg",    "wedge",
                                          "halfMoon", "strip", "mushroom", "drop"};

bool InsideShape(FoodShape kind, float corner, Vec2 q) {
  switch (kind) {
    case FoodShape::Slab:
    case FoodShape::RoundedSlab: return RoundBoxDistance(q, {1, 1}, corner) < 0;
    // A union of a rounded box, from y = -1 to 0.34, and two circles that form the top's humps,
    // reaching x = -1 and 1.
    case FoodShape::Bread:
      return RoundBoxDistance(q - Vec2(0, -0.33f), {0.86f, 0.67f}, 0.14f) < 0 ||
             glm::length(q - Vec2(-0.48f, 0.42f)) < 0.52f || glm::length(q - Vec2(0.48f, 0.42f)) < 0.52f;
    case FoodShape::Wedge: {
      static const std::vector<Vec2> tri = {{0, -0.78f}, {0.8f, 0.8f}, {-0.8f, 0.8f}};
      // Growing the triangle by 0.2 rounds its corners and brings its sides out to 0.8 + 0.2 = 1.
      return ConvexPolygonDistance(q, tri) < 0.2f;
    }
    case FoodShape::HalfMoon: return q.x * q.x + 0.25f * (q.y + 1) * (q.y + 1) < 1 && q.y > -1;
    case FoodShape::Strip: {
      const float w = 0.16f;
      // Shifts the box along a sine: at x = 0.2 it sits 0.16 higher. Its half height of 1 - w
      // keeps the crests within the footprint.
      return RoundBoxDistance({q.x, q.y - w * std::sin(2.5f * kPi * q.x)}, {1, 1 - w}, 0.45f) < 0;
    }
    case FoodShape::Mushroom: {
      const float cy = (q.y + 0.15f) / 1.15f;
      const bool cap = q.x * q.x + cy * cy < 1 && q.y > -0.22f;
      return cap || RoundBoxDistance(q - Vec2(0, -0.6f), {0.36f, 0.4f}, 0.16f) < 0;
    }
    case FoodShape::Drop: {
      // Keeps the square roots below from taking a negative number.
      if (std::abs(q.y) >= 1) return false;
      const float w = std::sqrt(1 - q.y * q.y) * (0.3f + 0.7f * std::sqrt((q.y + 1) * 0.5f));
      return std::abs(q.x) < w * 1.08f;
    }
    default: return glm::dot(q, q) < 1;  // disc, ring, leaf, blob, patty, friedEgg
  }
}

}  // namespace

const std::vector<std::string>& FoodShapes::Names() { return kShapes; }

std::function<bool(Vec2)> FoodShapes::Inside(FoodShape shape, float corner) {
  return [shape, corner](Vec2 q) { return InsideShape(shape, corner, q); };
}

}  // namespace ff
