#pragma once
#include <cstdint>
#include <string_view>

// Direction of a move on the board. The values match the board controller's GAMEDIRECT
// (LEFT 0, RIGHT 1, UP 2, DOWN 3), so converting between the two is a static_cast.
// UP leads towards row - 1 (the top of the screen).
enum class MoveDirection : int32_t { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };

inline constexpr MoveDirection kMoveDirections[4] = {MoveDirection::LEFT, MoveDirection::RIGHT,
                                                     MoveDirection::UP, MoveDirection::DOWN};

inline constexpr std::string_view MoveDirectionName(MoveDirection d) {
  switch (d) {
    case MoveDirection::LEFT: return "LEFT";
    case MoveDirection::RIGHT: return "RIGHT";
    case MoveDirection::UP: return "UP";
    case MoveDirection::DOWN: return "DOWN";
  }
  return "UNKNOWN";
}
