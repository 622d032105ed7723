#pragma once
#include <cstdint>
#include <string>

#include "board/MoveDirection.h"

// A cell of the arranged board: row 0 is the top row, column 0 the left column. Which board
// (trimmed or the catalogue's raw rows) is the caller's context; BoardState converts.
struct BoardCell {
  int32_t row = 0;
  int32_t col = 0;

  friend constexpr bool operator==(BoardCell a, BoardCell b) = default;

  // No bounds check: a cell off the board is simply one that no stack occupies.
  constexpr BoardCell Neighbour(MoveDirection d) const {
    switch (d) {
      case MoveDirection::LEFT: return {row, col - 1};
      case MoveDirection::RIGHT: return {row, col + 1};
      case MoveDirection::UP: return {row - 1, col};
      case MoveDirection::DOWN: return {row + 1, col};
      case MoveDirection::UNKNOWN: break;
    }
    return *this;
  }

  // Same text form as the board's cells: {row:0,col:2}.
  std::string ToString() const {
    return "{row:" + std::to_string(row) + ",col:" + std::to_string(col) + "}";
  }
};
