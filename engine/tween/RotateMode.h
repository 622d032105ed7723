#pragma once
#include <cstdint>

namespace ff {

// Both modes start from the node's Euler angles as read back (each in [0, 360), x within
// +-90) and interpolate Euler angles, so a turn about one axis stays about that axis.
// Fast: each angle moves by its difference to the target reduced to [-180, 180]; half a
// turn keeps its sign, so y 0 -> 180 passes (0, 90, 0) and 0 -> -180 passes (0, -90, 0).
// The start is the read-back spelling or the other one of the same rotation, whichever
// is nearer the target.
// FastBeyond360: the angles go from the read-back start to the target as given, so local
// z 0 -> 1320 spins through 3.67 turns.
enum class RotateMode : uint8_t { Fast, FastBeyond360 };

}  // namespace ff
