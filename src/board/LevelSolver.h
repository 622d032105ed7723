#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "board/BoardMove.h"
#include "board/BoardState.h"

// Searches the moves of a level from a given state. Because a stack's root never leaves its
// cell (see BoardState), the future of a state depends only on which cells are still
// occupied: the solver works on that set, a bit mask over the stacks standing when it was
// made, and memoises on it. Every move removes one stack, so every solution has exactly
// (stacks - 1) moves and any solution found is a shortest one.
//
// Moves come back as BoardMoves in the trimmed cells of the state given.
class LevelSolver {
 public:
  // The first levels are tutorial levels (ApplicationModel's GameLearnMaxLevel).
  static constexpr int32_t kTutorialMaxLevel = 5;
  static bool IsTutorialLevel(int32_t levelNumber) { return levelNumber <= kTutorialMaxLevel; }

  // Distinct states one search may hold before it gives up (a hand-made level with two
  // dozen pieces could otherwise take minutes); LimitReached() tells.
  static constexpr uint64_t kDefaultStateLimit = 4'000'000;

  struct Solution {
    bool solvable = false;
    std::vector<BoardMove> moves;
  };

  // `tutorial`: the level takes back cover-on-cover moves that do not win. A board of more
  // than 64 stacks is beyond the solver: every search on it reports LimitReached().
  LevelSolver(const BoardState& state, bool tutorial);

  // Following the tutorial hint at every step, from `state`, wins the level (under the
  // tutorial rule): the hand never leads the player into a dead end.
  static bool TutorialHintsWin(BoardState state);

  void SetStateLimit(uint64_t limit) { stateLimit_ = limit; }
  // A search stopped at the state limit: its answer is "not found", not "none".
  bool LimitReached() const { return limitReached_; }
  // States expanded by every search and random sequence so far.
  uint64_t StatesExplored() const { return statesExplored_; }
  int32_t StackCount() const { return static_cast<int32_t>(cells_.size()); }

  Solution Solve();
  // The first move of a solution; none when the state cannot be won.
  std::optional<BoardMove> NextMove();
  // Every move that keeps the state winnable (each the first move of a shortest solution),
  // NextMove's first; empty when the state cannot be won.
  std::vector<BoardMove> WinningMoves();
  // Distinct winning move sequences, counted up to `cap` (the answer saturates there).
  uint64_t CountSolutions(uint64_t cap);
  // Share of `sequences` random plays that win: each picks a legal move uniformly (the taken-
  // back moves of tutorial levels are not picked) until none is left. Same seed, same share.
  double RandomWinShare(int32_t sequences, uint64_t seed);
  // The exact chance that such a random play wins. With `foodMovesOnly` the play moves only
  // stacks with a food at the root (plus the closing cover-on-cover move): a player who has
  // understood that a cover must stay at the bottom of its stack. A measure of difficulty.
  double WinProbability(bool foodMovesOnly);

 private:
  using Mask = uint64_t;
  class Table;

  bool Solvable(Mask mask, Table& memo);
  uint64_t Count(Mask mask, uint64_t cap, Table& memo);
  double Probability(Mask mask, bool foodMovesOnly, Table& memo);
  // Useful moves from `mask` as (stack, direction) pairs, calling f(from, to, wins).
  template <class F>
  void ForEachUsefulMove(Mask mask, F&& f) const;
  bool HasIsolatedStack(Mask mask) const;

  std::vector<BoardCell> cells_;               // stack i stands in cells_[i]
  std::vector<std::array<int8_t, 4>> next_;    // neighbouring stack by direction, -1 for none
  std::vector<bool> cover_;                    // root of stack i is a cover
  Mask start_ = 0;
  bool tutorial_ = false;
  bool tooLarge_ = false;
  uint64_t stateLimit_ = kDefaultStateLimit;
  bool limitReached_ = false;
  uint64_t statesExplored_ = 0;
};
