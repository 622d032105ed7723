#pragma once
#include <vector>

#include "core/Math.h"
#include "render/ExtrusionParams.h"

namespace ff {

// Signed distances for composing outline shapes: negative inside.
// A box of half-size `half` with corners rounded by `r`.
float RoundBoxDistance(Vec2 q, Vec2 half, float r);
// A convex polygon given counter-clockwise.
float ConvexPolygonDistance(Vec2 q, const std::vector<Vec2>& pts);

// The rim of the outline of ExtrusionParams as a radius per angle: found along rays from the
// origin (the outline is star-shaped around it), waved by the lobes and jitter, and
// scaled to fit the footprint box.
class Outline {
 public:
  static constexpr int kTable = 720;

  explicit Outline(const ExtrusionParams& s);
  // Interpolated between the table's angles; any angle, in radians.
  float Radius(float th) const;

 private:
  std::vector<float> radius_;
};

}  // namespace ff
