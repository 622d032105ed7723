/*
 * Trims raw level rows to a compact board, then plays flip moves on it, one vector of pieces per
 * cell. FromLayout records which raw rows and columns it kept, and RawCell and TrimmedCell
 * translate through those lists. Queries and moves read cells through StackAt, while Apply alone
 * changes the stacks after set-up, so the piece and cover counts taken at set-up stay true. Moves
 * are checked by CanMove before any stack's bottom piece is read, since an empty stack has none.
 */
#include "board/BoardState.h"

#include <algorithm>

namespace {

constexpr int32_t kLayoutCols = 4;

int32_t CodeAt(const std::vector<int32_t>& row, int32_t col) {
  return col < static_cast<int32_t>(row.size()) ? row[col] : -1;
}

// StackAt returns a reference, so the empty result needs an object that outlives the call.
const std::vector<BoardPiece> kNoStack;

}  // namespace

BoardState BoardState::FromLayout(const std::vector<std::vector<int32_t>>& rows) {
  BoardState s;
  for (int32_t c = 0; c < kLayoutCols; ++c) {
    const bool empty = std::all_of(rows.begin(), rows.end(), [c](const auto& row) { return CodeAt(row, c) < 0; });
    // A board with no rows drops every column, as the set-up does.
    if (!empty) s.keptCols_.push_back(c);
  }
  for (int32_t r = 0; r < static_cast<int32_t>(rows.size()); ++r) {
    // Looks only at the kept columns, so these must be settled first; a row whose only pieces lie
    // past column 3 is dropped.
    const bool hasPiece = std::any_of(s.keptCols_.begin(), s.keptCols_.end(),
                                      [&](int32_t c) { return CodeAt(rows[r], c) >= 0; });
    if (hasPiece) s.keptRows_.push_back(r);
  }
  s.rows_ = static_cast<int32_t>(s.keptRows_.size());
  s.cols_ = static_cast<int32_t>(s.keptCols_.size());
  s.stacks_.resize(static_cast<size_t>(s.rows_) * s.cols_);
  for (int32_t r = 0; r < s.rows_; ++r) {
    for (int32_t c = 0; c < s.cols_; ++c) {
      // With kept columns {1, 3}, trimmed column 1 reads raw column 3.
      const int32_t code = CodeAt(rows[s.keptRows_[r]], s.keptCols_[c]);
      if (code < 0) continue;
      s.stacks_[static_cast<size_t>(r) * s.cols_ + c].push_back(BoardPiece{code, {r, c}, false});
      ++s.pieceCount_;
      if (code == 0) ++s.coverCount_;
    }
  }
  return s;
}

const std::vector<BoardPiece>& BoardState::StackAt(BoardCell c) const {
  // Without this check, column -1 of row 1 would index the last cell of row 0.
  if (!Contains(c)) return kNoStack;
  return stacks_[static_cast<size_t>(c.row) * cols_ + c.col];
}

std::vector<BoardCell> BoardState::OccupiedCells() const {
  std::vector<BoardCell> out;
  for (int32_t r = 0; r < rows_; ++r)
    for (int32_t c = 0; c < cols_; ++c)
      if (IsOccupied({r, c})) out.push_back({r, c});
  return out;
}

int32_t BoardState::StackCount() const {
  return static_cast<int32_t>(std::count_if(stacks_.begin(), stacks_.end(), [](const auto& s) { return !s.empty(); }));
}

bool BoardState::CanMove(const BoardMove& m) const {
  return IsOccupied(m.from) && IsOccupied(m.To());
}

bool BoardState::IsTakenBackOnTutorial(const BoardMove& m) const {
  if (!CanMove(m)) return false;
  const bool coverOnCover = StackAt(m.from).front().IsCover() && StackAt(m.To()).front().IsCover();
  // With just two stacks left, cover onto cover wins: the target's root stays at the bottom and
  // the moved root ends on top.
  return coverOnCover && StackCount() > 2;
}

std::vector<BoardMove> BoardState::LegalMoves(bool tutorial) const {
  std::vector<BoardMove> out;
  for (BoardCell from : OccupiedCells()) {
    for (MoveDirection d : kMoveDirections) {
      const BoardMove m{from, d};
      if (CanMove(m) && !(tutorial && IsTakenBackOnTutorial(m))) out.push_back(m);
    }
  }
  return out;
}

BoardState::MoveResult BoardState::Apply(const BoardMove& m, bool tutorial) {
  if (!CanMove(m)) return MoveResult::ILLEGAL;
  if (tutorial && IsTakenBackOnTutorial(m)) return MoveResult::TAKEN_BACK;
  auto& moved = stacks_[static_cast<size_t>(m.from.row) * cols_ + m.from.col];
  auto& target = stacks_[static_cast<size_t>(m.To().row) * cols_ + m.To().col];
  // Walks from top to bottom, so the moved root lands last: codes [0, 5] onto [0, 7] give [0, 7,
  // 5, 0].
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    BoardPiece p = *it;
    p.upsideDown = !p.upsideDown;
    target.push_back(p);
  }
  // Freed, not just cleared: a stack carried along a tall level would otherwise leave its
  // storage behind in every cell it passed, memory quadratic in the rows.
  std::vector<BoardPiece>().swap(moved);
  return IsWon() ? MoveResult::WON : MoveResult::MOVED;
}

bool BoardState::IsWon() const {
  if (StackCount() != 1) return false;
  // The size test keeps a lone cover from counting as both ends.
  for (const auto& s : stacks_)
    if (!s.empty()) return s.size() >= 2 && s.front().IsCover() && s.back().IsCover();
  return false;
}

// Set-up lays one piece per cell and flips never alter initCell, so it identifies a piece.
std::optional<BoardCell> BoardState::CurrentCellOf(BoardCell initCell) const {
  for (BoardCell c : OccupiedCells())
    for (const BoardPiece& p : StackAt(c))
      if (p.initCell == initCell) return c;
  return std::nullopt;
}

std::optional<BoardState::Hint> BoardState::TutorialHint() const {
  const std::vector<BoardCell> roots = OccupiedCells();
  bool anyFoodRoot = false;
  for (BoardCell start : roots) {
    if (StackAt(start).front().IsCover()) continue;
    anyFoodRoot = true;
    for (MoveDirection d : kMoveDirections) {
      const BoardCell end = start.Neighbour(d);
      if (!IsOccupied(end)) continue;
      for (MoveDirection e : kMoveDirections) {
        const BoardCell beyond = end.Neighbour(e);
        // Excluding `start` matters, as it always neighbours `end` and would satisfy the test by
        // itself.
        if (beyond != start && IsOccupied(beyond)) return Hint{start, end};
      }
    }
  }
  if (anyFoodRoot) return std::nullopt;
  // Covers in set-up order, i.e. by the cell they were laid out in.
  std::vector<BoardCell> covers;
  for (BoardCell cell : roots)
    for (const BoardPiece& p : StackAt(cell))
      if (p.IsCover()) covers.push_back(p.initCell);
  // Pieces were gathered by where they stand now, which moves may have changed, hence the sort.
  std::sort(covers.begin(), covers.end(),
            [](BoardCell a, BoardCell b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
  if (covers.size() != 2) return std::nullopt;
  // Both lookups succeed, because the cells came from pieces still on the board.
  return Hint{*CurrentCellOf(covers[0]), *CurrentCellOf(covers[1])};
}

// Throws std::out_of_range for a cell off the trimmed board.
BoardCell BoardState::RawCell(BoardCell trimmed) const {
  return {keptRows_.at(trimmed.row), keptCols_.at(trimmed.col)};
}

// A raw index's position in the kept list is its trimmed index: with kept columns {0, 2, 3}, raw 2
// becomes 1 and raw 1 gives none.
std::optional<BoardCell> BoardState::TrimmedCell(BoardCell raw) const {
  const auto r = std::find(keptRows_.begin(), keptRows_.end(), raw.row);
  const auto c = std::find(keptCols_.begin(), keptCols_.end(), raw.col);
  if (r == keptRows_.end() || c == keptCols_.end()) return std::nullopt;
  return BoardCell{static_cast<int32_t>(r - keptRows_.begin()), static_cast<int32_t>(c - keptCols_.begin())};
}
