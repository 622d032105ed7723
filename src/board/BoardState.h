#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "board/BoardCell.h"
#include "board/BoardMove.h"
#include "board/BoardPiece.h"

// The stacks of a level as plain data, without nodes: the rules of the flip move, the win
// test, the rule of the tutorial levels and the tutorial hint. Cells are those of the
// trimmed board the player sees (columns 0 to 3 of the catalogue rows, columns empty in
// every row and rows without a piece dropped); RawCell / TrimmedCell convert to and from the
// catalogue's rows and columns.
//
// Every stack stands in the cell its bottom piece (its root) was laid out in: a flip only
// ever empties the moved stack's cell. So a stack's root, and with it its kind, never
// changes while the stack stands.
class BoardState {
 public:
  enum class MoveResult {
    ILLEGAL,     // no stack at `from`, or none in the neighbouring cell
    TAKEN_BACK,  // tutorial levels: a cover-rooted stack onto a cover-rooted stack, not winning
    MOVED,
    WON,         // the move left one stack with a cover at each end
  };

  // The tutorial hint: move the stack at `start` onto the stack at `end`.
  struct Hint {
    BoardCell start;
    BoardCell end;
    friend constexpr bool operator==(const Hint& a, const Hint& b) = default;
  };

  BoardState() = default;

  // Lays the catalogue rows out as the level set-up does. Only columns 0 to 3 are read; a
  // row shorter than that counts as empty past its end.
  static BoardState FromLayout(const std::vector<std::vector<int32_t>>& rows);

  int32_t Rows() const { return rows_; }
  int32_t Cols() const { return cols_; }
  bool Contains(BoardCell c) const { return c.row >= 0 && c.row < rows_ && c.col >= 0 && c.col < cols_; }

  // Bottom to top; empty for an empty cell or a cell off the board.
  const std::vector<BoardPiece>& StackAt(BoardCell c) const;
  bool IsOccupied(BoardCell c) const { return !StackAt(c).empty(); }
  // Occupied cells in the set-up order (row by row, left to right).
  std::vector<BoardCell> OccupiedCells() const;
  int32_t StackCount() const;
  int32_t PieceCount() const { return pieceCount_; }
  int32_t CoverCount() const { return coverCount_; }

  // A stack stands at m.from and another in the neighbouring cell; heights and kinds do not
  // matter.
  bool CanMove(const BoardMove& m) const;
  // The tutorial levels take back a move of a cover-rooted stack onto a cover-rooted stack
  // that does not win (it would close a stack that is not the whole level).
  bool IsTakenBackOnTutorial(const BoardMove& m) const;
  // Moves in set-up order of `from`, directions LEFT, RIGHT, UP, DOWN; on tutorial levels
  // without the moves that would be taken back.
  std::vector<BoardMove> LegalMoves(bool tutorial) const;

  // The moved stack turns over and lands on top of the target: its order reverses and each
  // of its pieces flips upside down. A taken-back or illegal move leaves the state as it is.
  MoveResult Apply(const BoardMove& m, bool tutorial);

  // One stack left whose bottom and top pieces are covers.
  bool IsWon() const;

  // The hint of the tutorial levels: the first food piece still at the root of its stack (in
  // set-up order) with a neighbouring stack, tested LEFT, RIGHT, UP, DOWN, that has a
  // further neighbouring stack. With no food root left: from the first cover to the second
  // in set-up order, wherever they stand. None otherwise.
  std::optional<Hint> TutorialHint() const;

  // Catalogue row/column of a trimmed cell, and back (none for a dropped row or column or a
  // cell outside the catalogue's rows).
  BoardCell RawCell(BoardCell trimmed) const;
  std::optional<BoardCell> TrimmedCell(BoardCell raw) const;
  const std::vector<int32_t>& KeptRows() const { return keptRows_; }
  const std::vector<int32_t>& KeptCols() const { return keptCols_; }

  friend bool operator==(const BoardState& a, const BoardState& b) {
    return a.rows_ == b.rows_ && a.cols_ == b.cols_ && a.stacks_ == b.stacks_;
  }

 private:
  std::optional<BoardCell> CurrentCellOf(BoardCell initCell) const;

  int32_t rows_ = 0;
  int32_t cols_ = 0;
  int32_t pieceCount_ = 0;
  int32_t coverCount_ = 0;
  std::vector<std::vector<BoardPiece>> stacks_;  // rows_ * cols_, row-major
  std::vector<int32_t> keptRows_;
  std::vector<int32_t> keptCols_;
};
