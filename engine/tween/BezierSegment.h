#pragma once
#include "core/Math.h"

namespace ff {

// One cubic Bézier segment of a path: it starts where the previous one ended (the first
// at the tweened node's position) and ends at `end`, bent by two control points.
struct BezierSegment {
  Vec3 control1;
  Vec3 control2;
  Vec3 end;
};

}  // namespace ff
