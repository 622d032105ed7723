#pragma once
#include <cstdint>

#include "core/Math.h"

namespace ff {

// Smooth value noise over the plane, in [0, 1]: one lattice value per integer point,
// blended with a smoothstep. The same point and seed give the same value everywhere.
float ValueNoise(Vec2 p, uint32_t seed);

// A jitter in about [-1, 1] tied to a position, so one place looks the same in every mesh
// built from it; smooth blotches rather than per-vertex speckle, which would streak
// along triangle fans.
float PositionJitter(Vec3 p, uint32_t seed);

// 0 at or below e0, 1 at or above e1, a smooth step between.
float SmoothStep(float e0, float e1, float x);

}  // namespace ff
