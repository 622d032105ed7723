#pragma once
#include <string>

#include "board/BoardCell.h"
#include "board/MoveDirection.h"

// One move: the stack standing at `from` turns over onto the stack in the neighbouring cell
// in direction `direct`.
struct BoardMove {
  BoardCell from;
  MoveDirection direct = MoveDirection::LEFT;

  friend constexpr bool operator==(const BoardMove& a, const BoardMove& b) = default;

  BoardCell To() const { return from.Neighbour(direct); }

  // For example "{row:0,col:1} LEFT".
  std::string ToString() const { return from.ToString() + " " + std::string(MoveDirectionName(direct)); }
};
