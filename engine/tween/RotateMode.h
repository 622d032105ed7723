#pragma once
#include <cstdint>

namespace ff {

// Fast: the shortest way to the target rotation (quaternion slerp), never beyond 180°.
// FastBeyond360: the Euler angles themselves are interpolated, so local z 0 -> 1320
// spins through 3.67 turns.
enum class RotateMode : uint8_t { Fast, FastBeyond360 };

}  // namespace ff
