/*
 * Builds a table of levels by drawing random connected boards, scoring them with LevelSolver and
 * taking the one at a wanted rank of difficulty. Table drives this: it gets a size and rank for
 * each level, draws candidates, drops boards whose Key it already knows and sorts the rest by
 * guided win chance. Key, FormCode and FormLayout read a board through the same Form mapping, so a
 * form number means the same in each. Table's draws come from one SplitMix, so changing their
 * number or order changes the levels that follow.
 */
#include "board/LevelGenerator.h"

#include <algorithm>
#include <set>

#include "board/LevelSolver.h"

namespace {

constexpr int32_t kTutorialLevels = LevelSolver::kTutorialMaxLevel;

struct Wanted {
  int32_t pieces;
  int32_t maxRows;
  int32_t maxCols;
  // Where in the spread of the candidates' difficulty to pick: 0 the easiest, 1 the hardest.
  double hardness;
  bool tutorial;
};

// Levels 1 to 5 teach the move. After them the pieces grow from 4 to 14, one block of levels
// for each count (short blocks for the few small layouts there are, longer ones later), and
// within a block each level is picked a little harder than the one before.
Wanted WantedFor(int32_t level, int32_t count) {
  if (level <= kTutorialLevels) {
    static constexpr int32_t kPieces[kTutorialLevels] = {3, 3, 4, 4, 5};
    return {kPieces[level - 1], 2, 3, 0.0, true};
  }
  constexpr int32_t kFirst = 4;
  static constexpr int32_t kWeight[] = {5, 8, 10, 12, 13, 14, 15, 15, 15, 14, 14};
  constexpr int32_t kBlocks = sizeof kWeight / sizeof kWeight[0];
  int32_t total = 0;
  for (int32_t w : kWeight) total += w;
  const int32_t rest = std::max(count - kTutorialLevels, 1);
  const int32_t index = level - kTutorialLevels - 1;
  // Block b covers [start(b), start(b + 1)) of the levels after the tutorial.
  auto start = [&](int32_t b) {
    // Multiplying before dividing makes start(kBlocks) exactly `rest`. The weights add up to 135,
    // so with count 140 each block has as many levels as its weight: index 0 to 4 gets 4 pieces,
    // index 5 starts the block of 5.
    int32_t sum = 0;
    for (int32_t i = 0; i < b; ++i) sum += kWeight[i];
    return sum * rest / total;
  };
  int32_t block = 0;
  while (block + 1 < kBlocks && index >= start(block + 1)) ++block;
  const int32_t first = start(block), last = start(block + 1) - 1;
  // Runs from 0 to 1 across the block, for a hardness of 0.1 to 0.9; a block of one level gets the
  // middle, which also avoids dividing by zero.
  const double u = last > first ? double(index - first) / (last - first) : 0.5;
  const int32_t pieces = kFirst + block;
  // The box must have room for the pieces, because GrowShape loops until it has placed them: 9
  // cells for up to 5, 20 for up to 9, 24 for up to 14.
  const int32_t cols = pieces <= 5 ? 3 : LevelGenerator::kLayoutCols;
  const int32_t rows = pieces <= 5 ? 3 : (pieces <= 9 ? 5 : LevelGenerator::kLayoutRows);
  return {pieces, rows, cols, 0.1 + 0.8 * u, false};
}

// Any two of the shape's cells are its covers.
LevelLayout RandomTableLayout(const Wanted& w, SplitMix& rng) {
  const std::vector<BoardCell> shape = LevelGenerator::GrowShape(w.pieces, w.maxRows, w.maxCols, rng);
  const int coverA = rng.Below(w.pieces);
  // Stepping over coverA gives a different second index without a redraw: with 4 pieces and coverA
  // 1, draws 0, 1, 2 become 0, 2, 3.
  int coverB = rng.Below(w.pieces - 1);
  if (coverB >= coverA) ++coverB;
  std::vector<bool> isCover(shape.size(), false);
  isCover[static_cast<size_t>(coverA)] = isCover[static_cast<size_t>(coverB)] = true;
  return LevelGenerator::LayoutOf(shape, isCover);
}

// Cell kinds of a board row by row: 0 empty, 1 food, 2 cover.
void Kinds(const BoardState& board, uint8_t* kind) {
  for (int32_t r = 0; r < board.Rows(); ++r)
    for (int32_t c = 0; c < board.Cols(); ++c) {
      const auto& s = board.StackAt({r, c});
      kind[r * board.Cols() + c] = s.empty() ? 0 : (s.front().IsCover() ? 2 : 1);
    }
}

// Size of a form and the cell of the board it reads at (r, c).
struct Form {
  int32_t rows, cols;
  bool mirrorRows, mirrorCols, turn;
  Form(const BoardState& board, int form)
      : rows(form & 4 ? board.Cols() : board.Rows()),
        cols(form & 4 ? board.Rows() : board.Cols()),
        mirrorRows(form & 1),
        mirrorCols(form & 2),
        turn(form & 4) {}
  BoardCell Source(int32_t r, int32_t c) const {
    // Mirrors work in the form's own coordinates and the turn swaps row and column last. For a
    // board of 2 rows and 3 columns, form 5 is 3 x 2 and its cell (0, 1) reads board cell (1, 2).
    const int32_t rr = mirrorRows ? rows - 1 - r : r, cc = mirrorCols ? cols - 1 - c : c;
    return turn ? BoardCell{cc, rr} : BoardCell{rr, cc};
  }
};

// Limits of the packed code and of the callers' kind[24]: a side up to 7 fits three bits, and 24
// cells of two bits fill bits 47 down to 0.
bool Codable(const BoardState& board) { return board.Rows() <= 7 && board.Cols() <= 7 && board.Rows() * board.Cols() <= 24; }

uint64_t Code(const BoardState& board, const uint8_t* kind, int form) {
  const Form f(board, form);
  // The size is part of the code because the cells alone would not tell a row of two from a column
  // of two.
  uint64_t code = uint64_t(f.rows) << 61 | uint64_t(f.cols) << 58;
  int shift = 46;
  for (int32_t r = 0; r < f.rows; ++r)
    for (int32_t c = 0; c < f.cols; ++c, shift -= 2) {
      const BoardCell s = f.Source(r, c);
      code |= uint64_t(kind[s.row * board.Cols() + s.col]) << shift;
    }
  return code;
}

}  // namespace

std::optional<uint64_t> LevelGenerator::FormCode(const BoardState& board, int form) {
  if (!Codable(board)) return std::nullopt;
  uint8_t kind[24];
  Kinds(board, kind);
  return Code(board, kind, form);
}

std::optional<uint64_t> LevelGenerator::Key(const BoardState& board) {
  if (!Codable(board)) return std::nullopt;
  uint8_t kind[24];
  Kinds(board, kind);
  // A mirrored or turned board yields the same eight codes in another order, so the minimum is the
  // same.
  uint64_t best = ~uint64_t{0};
  for (int form = 0; form < 8; ++form) best = std::min(best, Code(board, kind, form));
  return best;
}

std::optional<LevelLayout> LevelGenerator::FormLayout(const BoardState& board, int form) {
  const Form f(board, form);
  if (f.rows > kLayoutRows || f.cols > kLayoutCols) return std::nullopt;
  std::vector<BoardCell> shape;
  std::vector<bool> isCover;
  for (int32_t r = 0; r < f.rows; ++r)
    for (int32_t c = 0; c < f.cols; ++c) {
      const auto& s = board.StackAt(f.Source(r, c));
      if (s.empty()) continue;
      shape.push_back({r, c});
      isCover.push_back(s.front().IsCover());
    }
  return LayoutOf(shape, isCover);
}

LevelGrade LevelGenerator::Grade(const BoardState& board, bool tutorial) {
  LevelGrade g;
  g.rows = board.Rows();
  g.cols = board.Cols();
  g.pieces = board.PieceCount();
  LevelSolver solver(board, tutorial);
  const LevelSolver::Solution solution = solver.Solve();
  g.solvable = solution.solvable;
  g.moves = static_cast<int32_t>(solution.moves.size());
  g.randomWins = solver.RandomWinShare(kRandomPlays, kRandomSeed);
  if (g.solvable) g.guidedWins = solver.WinProbability(true);
  return g;
}

std::vector<BoardCell> LevelGenerator::GrowShape(int32_t pieces, int32_t maxRows, int32_t maxCols, SplitMix& rng) {
  // The braces fix the order of the two draws, row first, whatever the compiler.
  std::vector<BoardCell> cells{{rng.Below(maxRows), rng.Below(maxCols)}};
  while (static_cast<int32_t>(cells.size()) < pieces) {
    // A draw that leaves the box or hits a taken cell is thrown away and both picks are made anew.
    // `pieces` must not exceed maxRows * maxCols, or the loop never ends.
    const BoardCell from = cells[rng.Below(static_cast<int>(cells.size()))];
    const BoardCell next = from.Neighbour(kMoveDirections[rng.Below(4)]);
    if (next.row < 0 || next.row >= maxRows || next.col < 0 || next.col >= maxCols) continue;
    if (std::find(cells.begin(), cells.end(), next) != cells.end()) continue;
    cells.push_back(next);
  }
  return cells;
}

LevelLayout LevelGenerator::LayoutOf(const std::vector<BoardCell>& shape, const std::vector<bool>& isCover) {
  int32_t top = kLayoutRows, left = kLayoutCols, bottom = 0, right = 0;
  for (BoardCell c : shape) {
    top = std::min(top, c.row), left = std::min(left, c.col);
    bottom = std::max(bottom, c.row), right = std::max(right, c.col);
  }
  // Centres the shape, with odd slack going below and to the right. Rows 1 to 2 get dr = (6 - 2) /
  // 2 - 1 = 1 and land on rows 2 to 3.
  const int32_t dr = (kLayoutRows - (bottom - top + 1)) / 2 - top;
  const int32_t dc = (kLayoutCols - (right - left + 1)) / 2 - left;
  LevelLayout layout(kLayoutRows, std::vector<int32_t>(kLayoutCols, -1));
  // Foods only get a mark of 1 here and their numbers in the pass below, since `shape` may come in
  // growth order.
  for (size_t i = 0; i < shape.size(); ++i) layout[shape[i].row + dr][shape[i].col + dc] = isCover[i] ? 0 : 1;
  int32_t next = 1;
  for (auto& row : layout)
    for (auto& v : row)
      if (v > 0) v = next++;
  return layout;
}

std::vector<LevelGenerator::TableLevel> LevelGenerator::Table(uint64_t seed, int32_t count, int32_t tries,
                                                              std::string& error,
                                                              const std::function<void(const TableLevel&)>& onLevel) {
  struct Candidate {
    LevelLayout layout;
    double guided = 0;
    double random = 0;
  };
  SplitMix rng(seed);
  // Keys of the levels picked so far. `tried` lasts for one level only, so a board passed over now
  // may come back for a later one.
  std::set<uint64_t> seen;
  std::vector<TableLevel> table;
  for (int32_t level = 1; level <= count; ++level) {
    const Wanted w = WantedFor(level, count);
    std::vector<Candidate> found;
    std::set<uint64_t> tried;
    for (int32_t t = 0; t < tries; ++t) {
      LevelLayout layout = RandomTableLayout(w, rng);
      const BoardState board = BoardState::FromLayout(layout);
      const uint64_t key = *Key(board);
      if (seen.count(key) || !tried.insert(key).second) continue;
      if (w.tutorial && !LevelSolver::TutorialHintsWin(board)) continue;
      LevelSolver solver(board, w.tutorial);
      const double guided = solver.WinProbability(true);
      if (guided <= 0.0) continue;
      found.push_back({std::move(layout), guided, solver.WinProbability(false)});
    }
    if (found.empty()) {
      error = "no layout found for level " + std::to_string(level);
      return {};
    }
    // Easiest first; ties go to the earlier candidate so the pick stays reproducible.
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.guided > b.guided; });
    // Rounds to the nearest rank: with 10 candidates, hardness 0.1 gives 0.9 + 0.5 = 1.4 and so
    // index 1, hardness 0.9 gives index 8.
    Candidate& best = found[static_cast<size_t>(w.hardness * (found.size() - 1) + 0.5)];
    // Rebuilt before the layout is moved into `picked`, as the key and the solution count need the
    // board.
    const BoardState board = BoardState::FromLayout(best.layout);
    seen.insert(*Key(board));
    TableLevel picked{level, w.pieces, std::move(best.layout), best.guided, best.random,
                      LevelSolver(board, w.tutorial).CountSolutions(1'000'000)};
    if (onLevel) onLevel(picked);
    table.push_back(std::move(picked));
  }
  return table;
}
