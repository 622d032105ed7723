/*
 * Decides whether a board can be won, counts the ways to win and works out the odds of random
 * play. The constructor turns the board into a neighbour table and a bit mask of occupied cells; a
 * move clears the bit of the stack that moves. Solve, WinningMoves and CountSolutions try only the
 * moves of ForEachUsefulMove, while WinProbability and RandomWinShare also count losing moves,
 * which belong in the odds. Each of these searches sets limitReached_ afresh and, except for
 * RandomWinShare, fills a Table of its own.
 */
#include "board/LevelSolver.h"

#include <bit>
#include <stdexcept>

#include "board/SplitMix.h"

// Open-addressing map from a state mask to a number. A mask always has a bit set, so 0 marks
// a free slot.
class LevelSolver::Table {
 public:
  Table() : keys_(1024, 0), values_(1024, 0) {}

  // Pointer to the value of `key`, or null when absent.
  uint64_t* Find(Mask key) {
    // Ends because Insert keeps at least half of the slots free. The pointer returned is good only
    // until the next Insert, which may move the values.
    for (size_t i = Slot(key);; i = (i + 1) & (keys_.size() - 1)) {
      if (keys_[i] == key) return &values_[i];
      if (keys_[i] == 0) return nullptr;
    }
  }

  void Insert(Mask key, uint64_t value) {
    if ((size_ + 1) * 2 > keys_.size()) Grow();
    size_t i = Slot(key);
    while (keys_[i] != 0 && keys_[i] != key) i = (i + 1) & (keys_.size() - 1);
    if (keys_[i] == 0) ++size_;
    keys_[i] = key;
    values_[i] = value;
  }

  size_t Size() const { return size_; }

 private:
  size_t Slot(Mask key) const {
    // Fibonacci hashing: the top bits of the product spread the low-entropy masks.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  void Grow() {
    std::vector<Mask> keys(keys_.size() * 2, 0);
    std::vector<uint64_t> values(keys.size(), 0);
    keys.swap(keys_);
    values.swap(values_);
    // Must come before the reinserts, which use it in Slot; they also count size_ up again from 0.
    --shift_;
    size_ = 0;
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] != 0) Insert(keys[i], values[i]);
  }

  std::vector<Mask> keys_;
  std::vector<uint64_t> values_;
  size_t size_ = 0;
  int shift_ = 64 - 10;  // 64 - log2(capacity)
};

namespace {


// Values in Solvable's memo. Count stores totals and Probability the bits of a double, so one
// Table can't serve two kinds of search.
constexpr uint64_t kSolvable = 1;
constexpr uint64_t kDead = 2;

uint64_t SaturatingAdd(uint64_t a, uint64_t b, uint64_t cap) {
  // Comparing b with cap - a keeps the sum from overflowing: with cap 10 and a 7, b 3 gives 10 and
  // b 2 gives 9.
  return (a >= cap || b >= cap - a) ? cap : a + b;
}

}  // namespace

LevelSolver::LevelSolver(const BoardState& state, bool tutorial) : tutorial_(tutorial) {
  cells_ = state.OccupiedCells();
  if (cells_.size() > 64) {
    // With no cells left, every search returns at its size check, having copied tooLarge_ into
    // limitReached_.
    tooLarge_ = true;
    cells_.clear();
    return;
  }
  for (BoardCell c : cells_) cover_.push_back(state.StackAt(c).front().IsCover());
  for (BoardCell c : cells_) {
    std::array<int8_t, 4> n{-1, -1, -1, -1};
    for (MoveDirection d : kMoveDirections) {
      const BoardCell to = c.Neighbour(d);
      for (size_t j = 0; j < cells_.size(); ++j)
        if (cells_[j] == to) n[static_cast<int>(d)] = static_cast<int8_t>(j);
    }
    next_.push_back(n);
  }
  // Shifting a 64-bit value by 64 is undefined, hence the separate case; 3 stacks give binary 111.
  start_ = cells_.size() == 64 ? ~Mask{0} : (Mask{1} << cells_.size()) - 1;
}

// A lone stack counts as isolated, so callers must deal with the case of two stacks before testing
// the mask after a move.
bool LevelSolver::HasIsolatedStack(Mask mask) const {
  for (Mask m = mask; m; m &= m - 1) {
    const int i = std::countr_zero(m);
    bool linked = false;
    for (int8_t j : next_[i]) linked |= j >= 0 && (mask >> j & 1);
    if (!linked) return true;
  }
  return false;
}

// Only moves that can still lead to a win: a cover that leaves the root of its stack can no
// longer close the final stack, so covers move only in the winning move, and with two stacks
// left only that move is worth trying. A state where some stack has no neighbour is dead.
template <class F>
void LevelSolver::ForEachUsefulMove(Mask mask, F&& f) const {
  const int stacks = std::popcount(mask);
  for (Mask m = mask; m; m &= m - 1) {
    const int i = std::countr_zero(m);
    // With more than two stacks this skips covers, with exactly two it skips foods. Covers thus
    // stay put until the winning move, so the tutorial rule makes no difference here.
    if (cover_[i] != (stacks == 2)) continue;
    for (int d = 0; d < 4; ++d) {
      const int j = next_[i][d];
      if (j < 0 || !(mask >> j & 1)) continue;
      if (stacks == 2) {
        if (cover_[j]) f(i, d, true);
        continue;
      }
      const Mask after = mask & ~(Mask{1} << i);
      if (!HasIsolatedStack(after)) f(i, d, false);
    }
  }
}

bool LevelSolver::Solvable(Mask mask, Table& memo) {
  if (uint64_t* v = memo.Find(mask)) return *v == kSolvable;
  // At the limit, false means "not found", and states above may be stored as dead because of it;
  // only limitReached_ tells the difference.
  if (memo.Size() >= stateLimit_) {
    limitReached_ = true;
    return false;
  }
  ++statesExplored_;
  bool found = false;
  ForEachUsefulMove(mask, [&](int i, int, bool wins) {
    // ForEachUsefulMove can't be stopped early, so `found` turns the remaining calls into no-ops.
    if (!found) found = wins || Solvable(mask & ~(Mask{1} << i), memo);
  });
  memo.Insert(mask, found ? kSolvable : kDead);
  return found;
}

// Adds up the sequences that start with each useful move. Two neighbouring covers with a food
// beside one of them give 2: the food moves onto its cover, then either cover onto the other.
uint64_t LevelSolver::Count(Mask mask, uint64_t cap, Table& memo) {
  if (uint64_t* v = memo.Find(mask)) return *v;
  if (memo.Size() >= stateLimit_) {
    limitReached_ = true;
    return 0;
  }
  ++statesExplored_;
  uint64_t total = 0;
  ForEachUsefulMove(mask, [&](int i, int, bool wins) {
    total = SaturatingAdd(total, wins ? 1 : Count(mask & ~(Mask{1} << i), cap, memo), cap);
  });
  memo.Insert(mask, total);
  return total;
}

// Averages the win chance over the open moves. Two neighbouring covers with a food beside one have
// 4 open moves, and only the food's can win, so the chance is 1/4; under the tutorial rule it is
// 1/2, with foodMovesOnly 1.
double LevelSolver::Probability(Mask mask, bool foodMovesOnly, Table& memo) {
  if (uint64_t* v = memo.Find(mask)) return std::bit_cast<double>(*v);
  if (memo.Size() >= stateLimit_) {
    limitReached_ = true;
    return 0.0;
  }
  ++statesExplored_;
  const int stacks = std::popcount(mask);
  double sum = 0.0;
  int moves = 0;
  for (Mask m = mask; m; m &= m - 1) {
    const int i = std::countr_zero(m);
    if (foodMovesOnly && cover_[i] && stacks > 2) continue;
    for (int d = 0; d < 4; ++d) {
      const int j = next_[i][d];
      if (j < 0 || !(mask >> j & 1)) continue;
      if (tutorial_ && cover_[i] && cover_[j] && stacks > 2) continue;
      // Counted before the dead-end test below, so that losing moves weigh in the average.
      ++moves;
      if (stacks == 2) {
        sum += cover_[i] && cover_[j] ? 1.0 : 0.0;
        continue;
      }
      // Once a cover has left the root of its stack, or a stack is cut off, nothing wins.
      const Mask after = mask & ~(Mask{1} << i);
      if (!cover_[i] && !HasIsolatedStack(after)) sum += Probability(after, foodMovesOnly, memo);
    }
  }
  const double p = moves ? sum / moves : 0.0;
  memo.Insert(mask, std::bit_cast<uint64_t>(p));
  return p;
}

double LevelSolver::WinProbability(bool foodMovesOnly) {
  limitReached_ = tooLarge_;
  if (cells_.size() < 2) return 0.0;
  Table memo;
  return Probability(start_, foodMovesOnly, memo);
}

LevelSolver::Solution LevelSolver::Solve() {
  Solution out;
  limitReached_ = tooLarge_;
  if (cells_.size() < 2) return out;
  Table memo;
  if (!Solvable(start_, memo)) return out;
  out.solvable = true;
  // Walk down the solvable states the search has marked.
  Mask mask = start_;
  for (bool done = false; !done;) {
    bool stepped = false;
    ForEachUsefulMove(mask, [&](int i, int d, bool wins) {
      if (stepped) return;
      const Mask after = mask & ~(Mask{1} << i);
      uint64_t* v = wins ? nullptr : memo.Find(after);
      if (wins || (v && *v == kSolvable)) {
        out.moves.push_back({cells_[i], static_cast<MoveDirection>(d)});
        // ForEachUsefulMove works on its own copy of the mask, so this change doesn't disturb the
        // loop; `stepped` mutes its remaining calls.
        mask = after;
        stepped = true;
        done = wins;
      }
    });
    if (!stepped) throw std::logic_error("solver lost its path");
  }
  return out;
}

bool LevelSolver::TutorialHintsWin(BoardState state) {
  // Each followed hint removes a stack, so the loop ends; the guard only bounds a bad board.
  for (int32_t step = 0; step <= state.PieceCount(); ++step) {
    const auto hint = state.TutorialHint();
    if (!hint) return false;
    std::optional<BoardMove> move;
    // The hint names two cells but Apply takes a direction; a hint between cells that are not
    // neighbours counts as a failure.
    for (MoveDirection d : kMoveDirections)
      if (hint->start.Neighbour(d) == hint->end) move = BoardMove{hint->start, d};
    if (!move) return false;
    switch (state.Apply(*move, true)) {
      case BoardState::MoveResult::WON: return true;
      case BoardState::MoveResult::MOVED: break;
      default: return false;  // a taken-back hint would be shown again for ever
    }
  }
  return false;
}

std::optional<BoardMove> LevelSolver::NextMove() {
  Solution s = Solve();
  if (!s.solvable) return std::nullopt;
  return s.moves.front();
}

std::vector<BoardMove> LevelSolver::WinningMoves() {
  std::vector<BoardMove> out;
  limitReached_ = tooLarge_;
  if (cells_.size() < 2) return out;
  // One memo serves all the first moves, so positions they share are searched once.
  Table memo;
  ForEachUsefulMove(start_, [&](int i, int d, bool wins) {
    if (wins || Solvable(start_ & ~(Mask{1} << i), memo))
      out.push_back({cells_[i], static_cast<MoveDirection>(d)});
  });
  return out;
}

uint64_t LevelSolver::CountSolutions(uint64_t cap) {
  limitReached_ = tooLarge_;
  if (cells_.size() < 2 || cap == 0) return 0;
  Table memo;
  return Count(start_, cap, memo);
}

double LevelSolver::RandomWinShare(int32_t sequences, uint64_t seed) {
  limitReached_ = tooLarge_;
  if (sequences <= 0 || cells_.empty()) return 0.0;
  SplitMix rng(seed);
  std::vector<std::pair<int, int>> moves;
  int32_t wins = 0;
  for (int32_t s = 0; s < sequences; ++s) {
    Mask mask = start_;
    while (true) {
      ++statesExplored_;
      const int stacks = std::popcount(mask);
      moves.clear();
      for (Mask m = mask; m; m &= m - 1) {
        const int i = std::countr_zero(m);
        for (int d = 0; d < 4; ++d) {
          const int j = next_[i][d];
          if (j < 0 || !(mask >> j & 1)) continue;
          if (tutorial_ && cover_[i] && cover_[j] && stacks > 2) continue;
          moves.emplace_back(i, j);
        }
      }
      if (moves.empty()) break;
      // Moves are listed by direction, so a stack with two neighbours is picked twice as often as
      // a stack with one.
      const auto [i, j] = moves[rng.Below(static_cast<uint32_t>(moves.size()))];
      mask &= ~(Mask{1} << i);
      if (stacks == 2) {
        // A stack keeps the root it began with, whatever landed on it, so cover_ still decides the
        // win.
        wins += cover_[i] && cover_[j];
        break;
      }
    }
  }
  return static_cast<double>(wins) / sequences;
}
