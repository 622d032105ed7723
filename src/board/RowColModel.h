#pragma once
#include <cstdint>
#include <string>

#include "board/BoardCell.h"
#include "board/MoveDirection.h"

// A cell of the arranged board (row 0 at the top, column 0 at the left). Fixed once made;
// compared by value, never by identity. A neighbour off the board is a valid cell that no
// piece occupies.
class RowColModel {
 public:
  constexpr RowColModel(int32_t row, int32_t col) : row(row), col(col) {}
  constexpr explicit RowColModel(BoardCell c) : row(c.row), col(c.col) {}

  constexpr int32_t Row() const { return row; }
  constexpr int32_t Col() const { return col; }
  constexpr BoardCell Cell() const { return {row, col}; }

  constexpr RowColModel Left() const { return {row, col - 1}; }
  constexpr RowColModel Right() const { return {row, col + 1}; }
  constexpr RowColModel Up() const { return {row - 1, col}; }
  constexpr RowColModel Down() const { return {row + 1, col}; }
  constexpr RowColModel Neighbour(MoveDirection d) const {
    switch (d) {
      case MoveDirection::LEFT: return Left();
      case MoveDirection::RIGHT: return Right();
      case MoveDirection::UP: return Up();
      case MoveDirection::DOWN: return Down();
      case MoveDirection::UNKNOWN: break;
    }
    return *this;
  }

  // The direction of the step that leads from `other` to this cell. Rows are tested
  // before columns and each test ignores the other axis: callers pass orthogonal
  // neighbours.
  constexpr MoveDirection GetDirectWithSelf(const RowColModel& other) const {
    if (other.row - 1 == row) return MoveDirection::UP;
    if (other.row + 1 == row) return MoveDirection::DOWN;
    if (other.col - 1 == col) return MoveDirection::LEFT;
    if (other.col + 1 == col) return MoveDirection::RIGHT;
    return MoveDirection::UNKNOWN;
  }

  friend constexpr bool operator==(const RowColModel& a, const RowColModel& b) = default;

  // {row:0,col:2}
  std::string ToString() const { return Cell().ToString(); }

 private:
  int32_t row;
  int32_t col;
};
