#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "board/BoardState.h"
#include "board/LevelSolver.h"

namespace {

constexpr int F = 1;
constexpr int C = 0;
constexpr int _ = -1;

using Layout = std::vector<std::vector<int32_t>>;

// Winning move sequences by plain play on BoardState: every legal move, no pruning, no memo.
uint64_t BruteForceSolutions(const BoardState& b, bool tutorial) {
  uint64_t n = 0;
  for (const BoardMove& m : b.LegalMoves(tutorial)) {
    BoardState next = b;
    const auto r = next.Apply(m, tutorial);
    n += r == BoardState::MoveResult::WON ? 1 : BruteForceSolutions(next, tutorial);
  }
  return n;
}

// The chance that uniform random play on BoardState wins, by plain play.
double BruteForceWinChance(const BoardState& b, bool tutorial) {
  const auto moves = b.LegalMoves(tutorial);
  if (moves.empty()) return 0.0;
  double sum = 0;
  for (const BoardMove& m : moves) {
    BoardState next = b;
    sum += next.Apply(m, tutorial) == BoardState::MoveResult::WON ? 1.0 : BruteForceWinChance(next, tutorial);
  }
  return sum / moves.size();
}

struct Known {
  const char* name;
  Layout layout;
  uint64_t solutions;  // 0: unsolvable
};

const Known kKnown[] = {
    {"two covers side by side", {{C, C}}, 2},
    {"covers apart can never meet", {{C, F, C}}, 0},
    {"diagonal covers", {{C, F}, {F, C}}, 0},
    {"food then two covers", {{F, C, C}}, 2},
    {"corner food", {{F, C}, {_, C}}, 2},
    {"a food cut off by the trim is not", {{C, C, _}, {_, _, _}, {F, _, _}}, 2},
    {"an empty column is trimmed away", {{C, C, _, F}}, 2},
    {"a food with no neighbour", {{C, C, _}, {_, _, F}}, 0},
};

TEST(LevelSolver, KnownBoards) {
  for (const Known& k : kKnown) {
    const BoardState b = BoardState::FromLayout(k.layout);
    for (bool tutorial : {false, true}) {
      LevelSolver s(b, tutorial);
      const auto solution = s.Solve();
      EXPECT_EQ(solution.solvable, k.solutions > 0) << k.name;
      EXPECT_EQ(s.CountSolutions(1'000'000), k.solutions) << k.name;
      EXPECT_FALSE(s.LimitReached());
    }
  }
}

// The solver prunes (covers stay at the root, cut-off stacks are dead) and memoises on the
// occupied cells; plain play on BoardState must agree on every board.
TEST(LevelSolver, AgreesWithPlainPlayOnVariedBoards) {
  const Layout boards[] = {
      {{F, C, C}, {F, F, _}},
      {{C, F, F}, {F, C, F}},
      {{F, F, F}, {F, C, C}},
      {{F, C, F, _}, {F, C, F, F}},
      {{C, F}, {C, F}, {F, F}},
      {{F, F, C, F}, {_, F, C, _}},
  };
  for (const Layout& layout : boards) {
    const BoardState b = BoardState::FromLayout(layout);
    for (bool tutorial : {false, true}) {
      LevelSolver s(b, tutorial);
      const uint64_t expected = BruteForceSolutions(b, tutorial);
      EXPECT_EQ(s.CountSolutions(UINT64_MAX), expected);
      EXPECT_EQ(s.Solve().solvable, expected > 0);
      EXPECT_NEAR(s.WinProbability(false), BruteForceWinChance(b, tutorial), 1e-12);
      // The winning moves: exactly the legal moves after which plain play still wins.
      std::vector<BoardMove> winning;
      for (const BoardMove& m : b.LegalMoves(tutorial)) {
        BoardState next = b;
        if (next.Apply(m, tutorial) == BoardState::MoveResult::WON || BruteForceSolutions(next, tutorial) > 0)
          winning.push_back(m);
      }
      std::vector<BoardMove> found = s.WinningMoves();
      if (!found.empty()) {
        EXPECT_EQ(found.front(), s.NextMove());
      }
      auto byText = [](const BoardMove& x, const BoardMove& y) { return x.ToString() < y.ToString(); };
      std::sort(winning.begin(), winning.end(), byText);
      std::sort(found.begin(), found.end(), byText);
      EXPECT_EQ(found, winning);
    }
  }
}

TEST(LevelSolver, SolutionIsOneMovePerStackLessOneAndWins) {
  const BoardState start = BoardState::FromLayout({{F, F, F, _}, {F, C, C, F}, {_, F, F, F}});
  LevelSolver s(start, false);
  const auto solution = s.Solve();
  ASSERT_TRUE(solution.solvable);
  ASSERT_EQ(solution.moves.size(), static_cast<size_t>(start.PieceCount() - 1));
  BoardState b = start;
  for (size_t i = 0; i < solution.moves.size(); ++i) {
    const auto r = b.Apply(solution.moves[i], false);
    EXPECT_EQ(r, i + 1 == solution.moves.size() ? BoardState::MoveResult::WON : BoardState::MoveResult::MOVED);
  }
  EXPECT_EQ(s.NextMove(), solution.moves.front());
  EXPECT_GT(s.StatesExplored(), 0u);
}

TEST(LevelSolver, CountSaturatesAtTheCap) {
  LevelSolver s(BoardState::FromLayout({{F, F, F, F}, {F, C, C, F}, {F, F, F, F}}), false);
  const uint64_t all = s.CountSolutions(UINT64_MAX);
  ASSERT_GT(all, 100u);
  EXPECT_EQ(s.CountSolutions(100), 100u);
  EXPECT_EQ(s.CountSolutions(all), all);
}

TEST(LevelSolver, TutorialRuleChangesRandomPlayNotSolvability) {
  // Of the four opening moves, two are cover-on-cover: the tutorial takes them back, so a
  // random player there only picks between the other two.
  const BoardState b = BoardState::FromLayout({{C, C, F}});
  LevelSolver normal(b, false), tutorial(b, true);
  EXPECT_DOUBLE_EQ(normal.WinProbability(false), 0.25);
  EXPECT_DOUBLE_EQ(tutorial.WinProbability(false), 0.5);
  EXPECT_DOUBLE_EQ(normal.WinProbability(true), 1.0);
  EXPECT_EQ(normal.CountSolutions(10), tutorial.CountSolutions(10));
}

TEST(LevelSolver, RandomShareIsSeededAndNearTheExactChance) {
  const BoardState b = BoardState::FromLayout({{F, C, C}, {F, F, F}});
  LevelSolver s(b, false);
  const double exact = s.WinProbability(false);
  ASSERT_GT(exact, 0.0);
  ASSERT_LT(exact, 1.0);
  const double a = s.RandomWinShare(20000, 7);
  EXPECT_EQ(a, s.RandomWinShare(20000, 7));
  EXPECT_EQ(a, LevelSolver(b, false).RandomWinShare(20000, 7));
  EXPECT_NE(a, s.RandomWinShare(20000, 8));
  // Binomial standard deviation is below 0.0036 at 20000 plays.
  EXPECT_NEAR(a, exact, 0.015);
  EXPECT_EQ(s.RandomWinShare(0, 7), 0.0);
}

TEST(LevelSolver, TutorialHintsWinOnlyWhenTheHandNeverLeadsIntoADeadEnd) {
  EXPECT_TRUE(LevelSolver::TutorialHintsWin(BoardState::FromLayout({{F, C}, {_, C}})));
  EXPECT_TRUE(LevelSolver::TutorialHintsWin(BoardState::FromLayout({{F, C, C}})));
  EXPECT_FALSE(LevelSolver::TutorialHintsWin(BoardState::FromLayout({{C, F, C}})));  // no hint at all
  // Solvable, but the hint puts the middle food on the cover and cuts the right one off.
  const BoardState misleading = BoardState::FromLayout({{C, F, F}, {C, _, _}});
  EXPECT_TRUE(LevelSolver(misleading, true).Solve().solvable);
  EXPECT_FALSE(LevelSolver::TutorialHintsWin(misleading));
}

TEST(LevelSolver, StateLimitStopsTheSearchAndSaysSo) {
  LevelSolver s(BoardState::FromLayout({{F, F, F, F}, {F, C, C, F}, {F, F, F, F}, {F, F, F, F}}), false);
  s.SetStateLimit(10);
  EXPECT_FALSE(s.Solve().solvable);
  EXPECT_TRUE(s.LimitReached());
  s.SetStateLimit(LevelSolver::kDefaultStateLimit);
  EXPECT_TRUE(s.Solve().solvable);
  EXPECT_FALSE(s.LimitReached());

  // More stacks than the solver's masks hold: every search says it could not decide.
  LevelSolver huge(BoardState::FromLayout(Layout(17, {F, F, F, F})), false);
  EXPECT_FALSE(huge.Solve().solvable);
  EXPECT_TRUE(huge.LimitReached());
  EXPECT_EQ(huge.CountSolutions(10), 0u);
  EXPECT_TRUE(huge.LimitReached());
  EXPECT_EQ(huge.RandomWinShare(10, 1), 0.0);
}

}  // namespace
