#include <gtest/gtest.h>

#include <vector>

#include "board/BoardState.h"
#include "board/HintAdvisor.h"
#include "board/LevelSolver.h"
#include "board/SplitMix.h"
#include "model/LevelCatalog.h"

namespace {

constexpr int F = 1;
constexpr int C = 0;
constexpr int _ = -1;

using Kind = HintAdvice::Kind;
using Layout = std::vector<std::vector<int32_t>>;

BoardState After(BoardState b, const std::vector<BoardMove>& moves) {
  for (const BoardMove& m : moves) b.Apply(m, false);
  return b;
}

bool Winnable(const BoardState& b) { return b.IsWon() || LevelSolver(b, false).NextMove().has_value(); }

const std::vector<LevelDataModel>& Catalogue() {
  static const auto parsed = LevelCatalog::ParseFile(std::string(FF_SOURCE_DIR) + "/data/GameData/Level.json");
  return parsed.levels;
}

constexpr BoardMove M(int row, int col, MoveDirection d) { return {{row, col}, d}; }

// Boards played into a dead end by hand: how far back the hint sends the player.
TEST(HintAdvisor, AStuckBoardPointsAtUndoOrAtResetWhenOnlyTheStartCanBeWon) {
  using enum MoveDirection;
  struct Case {
    const char* name;
    Layout layout;
    std::vector<BoardMove> made;
    Kind kind;
    int32_t takeBacks;
  };
  const Case cases[] = {
      // The cover leaves the root of its stack: the level can no longer close.
      {"one fatal move", {{C, C, F}}, {M(0, 1, RIGHT)}, Kind::UNDO, 1},
      // The covers close on each other and cut the left food off; then one more move.
      {"fatal first move and one after", {{F, C, C, F}}, {M(0, 1, RIGHT), M(0, 3, LEFT)}, Kind::RESET, 2},
      // A good move, the fatal one, one more: two undos keep the good move.
      {"good, fatal, another", {{F, C, C, F}, {F, F, F, F}},
       {M(0, 0, DOWN), M(0, 1, RIGHT), M(1, 3, LEFT)}, Kind::UNDO, 2},
  };
  for (const Case& c : cases) {
    const BoardState start = BoardState::FromLayout(c.layout);
    ASSERT_TRUE(Winnable(start)) << c.name;
    const HintAdvice a = HintAdvisor::AdviseAfter(start, c.made, false);
    EXPECT_EQ(a.kind, c.kind) << c.name;
    EXPECT_EQ(a.takeBacks, c.takeBacks) << c.name;
    EXPECT_FALSE(a.Solvable()) << c.name;
  }
}

// From every catalogue level's start, following the hint wins in one move per stack less
// one: each hint is the next move of a shortest solution of the board as it then stands.
TEST(HintAdvisor, FollowingTheHintWinsEveryCatalogueLevelByAShortestPath) {
  ASSERT_FALSE(Catalogue().empty());
  for (size_t i = 0; i < Catalogue().size(); ++i) {
    const int32_t number = static_cast<int32_t>(i + 1);
    const bool tutorial = LevelSolver::IsTutorialLevel(number);
    const BoardState start = BoardState::FromLayout(Catalogue()[i].arrange2DList);
    std::vector<BoardMove> made;
    BoardState now = start;
    while (!now.IsWon() && made.size() < static_cast<size_t>(start.StackCount())) {
      const HintAdvice a = HintAdvisor::AdviseAfter(start, made, tutorial);
      ASSERT_EQ(a.kind, Kind::MOVE) << "level " << number << " after " << made.size() << " moves";
      ASSERT_NE(now.Apply(a.move, tutorial), BoardState::MoveResult::ILLEGAL) << "level " << number;
      made.push_back(a.move);
    }
    EXPECT_TRUE(now.IsWon()) << "level " << number;
    EXPECT_EQ(made.size(), static_cast<size_t>(start.StackCount() - 1)) << "level " << number;
    EXPECT_EQ(HintAdvisor::AdviseAfter(start, made, tutorial).kind, Kind::NONE) << "level " << number;
  }
}

// Random play on the hardest levels reaches boards of every kind: on each, a winnable board
// gets a move that keeps it winnable; a stuck one the fewest take-backs to a winnable board,
// by reset exactly when that is all of them.
TEST(HintAdvisor, OnRandomlyPlayedBoardsTheAdviceIsTheNearestWayOn) {
  const auto& levels = Catalogue();
  ASSERT_GE(levels.size(), 20u);
  SplitMix rng(22);
  int stuck = 0, resets = 0;
  for (size_t i = levels.size() - 20; i < levels.size(); ++i) {
    const BoardState start = BoardState::FromLayout(levels[i].arrange2DList);
    for (int play = 0; play < 4; ++play) {
      std::vector<BoardMove> made;
      BoardState now = start;
      while (true) {
        const HintAdvice a = HintAdvisor::AdviseAfter(start, made, false);
        if (Winnable(now)) {
          ASSERT_EQ(a.kind, now.IsWon() ? Kind::NONE : Kind::MOVE);
          if (a.kind == Kind::MOVE) {
            EXPECT_TRUE(Winnable(After(now, {a.move})));
          }
        } else {
          ++stuck;
          const auto n = static_cast<int32_t>(made.size());
          ASSERT_TRUE(a.kind == Kind::UNDO || a.kind == Kind::RESET);
          ASSERT_GE(a.takeBacks, 1);
          ASSERT_LE(a.takeBacks, n);
          const std::vector<BoardMove> kept(made.begin(), made.end() - a.takeBacks);
          EXPECT_TRUE(Winnable(After(start, kept)));
          if (a.takeBacks > 1) {
            EXPECT_FALSE(Winnable(After(start, {made.begin(), made.end() - a.takeBacks + 1})));
          }
          EXPECT_EQ(a.kind == Kind::RESET, a.takeBacks == n && n > 1);
          resets += a.kind == Kind::RESET;
        }
        const std::vector<BoardMove> legal = now.LegalMoves(false);
        if (legal.empty()) break;
        const BoardMove m = legal[rng.Below(static_cast<int>(legal.size()))];
        now.Apply(m, false);
        made.push_back(m);
      }
    }
  }
  // The sample reaches both kinds of way back.
  EXPECT_GT(stuck, 0);
  EXPECT_GT(resets, 0);
}

TEST(HintAdvisor, PrefersAWinningMoveThePlayerCanTouch) {
  // Either food onto its neighbouring cover wins on.
  const BoardState start = BoardState::FromLayout({{F, C, C, F}});
  const std::vector<BoardMove> winning = LevelSolver(start, false).WinningMoves();
  ASSERT_EQ(winning.size(), 2u);
  EXPECT_EQ(HintAdvisor::AdviseAfter(start, {}, false).move, winning[0]);
  const auto notFirst = [&](const BoardMove& m) { return !(m == winning[0]); };
  EXPECT_EQ(HintAdvisor::AdviseAfter(start, {}, false, notFirst).move, winning[1]);
  // Nothing in reach: the solver's first all the same.
  EXPECT_EQ(HintAdvisor::AdviseAfter(start, {}, false, [](const BoardMove&) { return false; }).move, winning[0]);
}

}  // namespace
