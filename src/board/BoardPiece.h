#pragma once
#include <cstdint>

#include "board/BoardCell.h"

// One piece of a level as plain data. `code` is its catalogue code (0 for a cover),
// `initCell` the trimmed cell it was laid out in, `upsideDown` whether an odd number of
// flips has turned it over.
struct BoardPiece {
  int32_t code = 0;
  BoardCell initCell;
  bool upsideDown = false;

  bool IsCover() const { return code == 0; }

  friend constexpr bool operator==(const BoardPiece& a, const BoardPiece& b) = default;
};
