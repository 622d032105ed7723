#pragma once
#include <cstdint>

// Direction of a swipe on the board. UP leads towards row - 1 (the top of the screen).
// The first four values match MoveDirection, so converting is a static_cast.
enum class GAMEDIRECT : int32_t { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3, UNKNOWN = 4 };
