#include <gtest/gtest.h>

#include <string>

#include "board/BoardState.h"

namespace {

constexpr int F = 1;  // any food code
constexpr int C = 0;  // cover
constexpr int _ = -1;

using Result = BoardState::MoveResult;

// Bottom-to-top kinds of the stack at a cell, "C" and "F", lower case when upside down.
std::string Kinds(const BoardState& b, BoardCell c) {
  std::string s;
  for (const BoardPiece& p : b.StackAt(c)) {
    const char k = p.IsCover() ? 'C' : 'F';
    s += p.upsideDown ? static_cast<char>(k + ('a' - 'A')) : k;
  }
  return s;
}

TEST(BoardState, TrimsEmptyColumnsAndRowsLikeTheSetUp) {
  const auto b = BoardState::FromLayout({{_, C, 5, _}, {_, 3, C, _}});
  EXPECT_EQ(b.Rows(), 2);
  EXPECT_EQ(b.Cols(), 2);
  EXPECT_EQ(b.KeptCols(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(b.PieceCount(), 4);
  EXPECT_EQ(b.CoverCount(), 2);
  EXPECT_EQ(Kinds(b, {0, 1}), "F");
  EXPECT_EQ(b.StackAt({0, 1}).front().code, 5);

  // An empty row between two rows drops out, so the rows around it become neighbours.
  const auto gap = BoardState::FromLayout({{_, _, _, _}, {C, _, _, _}, {_, _, _, _}, {F, _, _, _}, {_, _, _, _}});
  EXPECT_EQ(gap.Rows(), 2);
  EXPECT_EQ(gap.Cols(), 1);
  EXPECT_EQ(gap.KeptRows(), (std::vector<int32_t>{1, 3}));
  EXPECT_TRUE(gap.CanMove({{1, 0}, MoveDirection::UP}));
  EXPECT_EQ(gap.RawCell({1, 0}), (BoardCell{3, 0}));
  EXPECT_EQ(gap.TrimmedCell({3, 0}), (BoardCell{1, 0}));
  EXPECT_EQ(gap.TrimmedCell({2, 0}), std::nullopt);
  EXPECT_EQ(gap.TrimmedCell({1, 1}), std::nullopt);
}

TEST(BoardState, MovedStackTurnsOverOntoTheTarget) {
  // A onto B, then B onto C: C's stack holds C's root, then B's, then A's pieces turned twice.
  auto b = BoardState::FromLayout({{F, F, C, C}});
  ASSERT_EQ(b.Apply({{0, 0}, MoveDirection::RIGHT}, false), Result::MOVED);
  EXPECT_EQ(Kinds(b, {0, 1}), "Ff");
  EXPECT_FALSE(b.IsOccupied({0, 0}));
  ASSERT_EQ(b.Apply({{0, 1}, MoveDirection::RIGHT}, false), Result::MOVED);
  // The two-piece stack reverses: its top piece (upside down) now lies on the cover, face up.
  EXPECT_EQ(Kinds(b, {0, 2}), "CFf");
  EXPECT_EQ(b.StackAt({0, 2})[1].initCell, (BoardCell{0, 0}));
  EXPECT_EQ(b.StackAt({0, 2})[2].initCell, (BoardCell{0, 1}));
  EXPECT_EQ(b.Apply({{0, 3}, MoveDirection::LEFT}, false), Result::WON);
  EXPECT_EQ(Kinds(b, {0, 2}), "CFfc");
  EXPECT_TRUE(b.IsWon());
  EXPECT_EQ(b.StackCount(), 1);
}

TEST(BoardState, MovesNeedAStackAtBothEnds) {
  auto b = BoardState::FromLayout({{F, _, C}, {C, F, _}});
  const BoardState before = b;
  for (BoardMove m : {BoardMove{{0, 0}, MoveDirection::RIGHT},   // empty target
                      BoardMove{{0, 0}, MoveDirection::UP},      // off the board
                      BoardMove{{0, 1}, MoveDirection::LEFT},    // nothing to move
                      BoardMove{{5, 5}, MoveDirection::LEFT}}) {  // off the board
    EXPECT_EQ(b.Apply(m, false), Result::ILLEGAL) << m.ToString();
  }
  EXPECT_EQ(b, before);
  EXPECT_EQ(b.LegalMoves(false), (std::vector<BoardMove>{{{0, 0}, MoveDirection::DOWN},
                                                         {{1, 0}, MoveDirection::RIGHT},
                                                         {{1, 0}, MoveDirection::UP},
                                                         {{1, 1}, MoveDirection::LEFT}}));
}

TEST(BoardState, WinNeedsOneStackWithACoverAtEachEnd) {
  auto topFood = BoardState::FromLayout({{C, F, C}});
  ASSERT_EQ(topFood.Apply({{0, 0}, MoveDirection::RIGHT}, false), Result::MOVED);
  // One stack, but a food on top: no win.
  EXPECT_EQ(topFood.Apply({{0, 2}, MoveDirection::LEFT}, false), Result::MOVED);
  EXPECT_EQ(topFood.StackCount(), 1);
  EXPECT_FALSE(topFood.IsWon());
  EXPECT_TRUE(topFood.LegalMoves(false).empty());
}

TEST(BoardState, TutorialTakesBackCoverOnCoverUntilItWins) {
  auto b = BoardState::FromLayout({{C, C, F}});
  const BoardMove coverOnCover{{0, 0}, MoveDirection::RIGHT};
  EXPECT_TRUE(b.IsTakenBackOnTutorial(coverOnCover));
  const BoardState before = b;
  EXPECT_EQ(b.Apply(coverOnCover, true), Result::TAKEN_BACK);
  EXPECT_EQ(b, before);
  EXPECT_EQ(b.LegalMoves(true).size(), 2u);  // only the moves between the middle cover and the food
  EXPECT_EQ(b.LegalMoves(false).size(), 4u);

  ASSERT_EQ(b.Apply({{0, 2}, MoveDirection::LEFT}, true), Result::MOVED);
  // Two stacks left: the cover-on-cover move is the winning one and stays.
  EXPECT_FALSE(b.IsTakenBackOnTutorial({{0, 1}, MoveDirection::LEFT}));
  EXPECT_EQ(b.Apply({{0, 1}, MoveDirection::LEFT}, true), Result::WON);

  // On other levels the same first move stays on the board.
  auto later = before;
  EXPECT_EQ(later.Apply(coverOnCover, false), Result::MOVED);
}

TEST(BoardState, TutorialHintFollowsTheLevelRule) {
  using Hint = BoardState::Hint;
  // A food between two covers: each neighbour has no further neighbour, so no hint.
  auto row = BoardState::FromLayout({{C, F, C}});
  EXPECT_EQ(row.TutorialHint(), std::nullopt);
  // Once the food lies on a cover, the hint goes from the first cover to the second.
  row.Apply({{0, 1}, MoveDirection::LEFT}, true);
  EXPECT_EQ(row.TutorialHint(), (Hint{{0, 0}, {0, 2}}));
  // The first food in set-up order (top right) tried LEFT first: that cover has a neighbour below.
  EXPECT_EQ(BoardState::FromLayout({{C, F}, {F, C}}).TutorialHint(), (Hint{{0, 1}, {0, 0}}));
  // RIGHT's stack has only the start as neighbour; DOWN's has one more below it.
  EXPECT_EQ(BoardState::FromLayout({{F, C}, {C, _}, {F, _}}).TutorialHint(), (Hint{{0, 0}, {1, 0}}));
  // Neighbours are those of the trimmed board: the empty middle row is gone.
  EXPECT_EQ(BoardState::FromLayout({{F, C}, {_, _}, {_, C}}).TutorialHint(), (Hint{{0, 0}, {0, 1}}));
}

}  // namespace
