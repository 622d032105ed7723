#pragma once
#include <cstdint>

namespace ff {

// How a looping tween starts its next loop: from the start again, back the way it came,
// or from where the last loop ended (each loop adds the change once more).
enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

}  // namespace ff
