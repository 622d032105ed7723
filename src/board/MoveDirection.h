#pragma once
#include <cstdint>
#include <string_view>

// Direction of a move or a swipe on the board. UP leads towards row - 1 (the top of the
// screen). UNKNOWN is a swipe that points at no neighbour; no move has it.
enum class MoveDirection : int32_t { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3, UNKNOWN = 4 };

inline constexpr MoveDirection kMoveDirections[4] = {MoveDirection::LEFT, MoveDirection::RIGHT,
                                                     MoveDirection::UP, MoveDirection::DOWN};

inline constexpr std::string_view MoveDirectionName(MoveDirection d) {
  switch (d) {
    case MoveDirection::LEFT: return "LEFT";
    case MoveDirection::RIGHT: return "RIGHT";
    case MoveDirection::UP: return "UP";
    case MoveDirection::DOWN: return "DOWN";
    case MoveDirection::UNKNOWN: break;
  }
  return "UNKNOWN";
}
