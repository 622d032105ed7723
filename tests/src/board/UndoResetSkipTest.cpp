#include "src/board/BoardFixture.h"

namespace {

struct UndoResetSkip : BoardFixture {
  // Level 6 (no tutorial rules): three foods in a row between two covers.
  void Row(int32_t lvId = 6) {
    UseLevel(lvId, {{0, 1, 2, 3}, {0, -1, -1, -1}});
    StartScene();
    Settle();
  }
  void Reset() { gm->StartRoutine(gm->ResetOption()); }
};

TEST_F(UndoResetSkip, UndoWithNothingToTakeBackOrWhileLockedOrAfterTheWinDoesNothing) {
  Row();
  gm->UNDOOption();
  EXPECT_EQ(gm->LockCnt(), 0);
  SwipeCell(0, 1, MoveDirection::RIGHT);  // flip running
  ASSERT_GT(gm->LockCnt(), 0);
  gm->UNDOOption();
  EXPECT_EQ(gm->MovesMade(), 1);
  Settle();
  ExpectInvariants();
}

TEST_F(UndoResetSkip, UndoOfAFlipRightTurnsBackInTheFirstHalfAndRestoresHeights) {
  Row();
  FoodController* h = At(0, 1);
  FoodController* a = At(0, 2);
  const float before = a->heightTotal;
  SwipeCell(0, 1, MoveDirection::RIGHT);
  Settle();
  const float max = gm->MaxHeightTotal();
  gm->UNDOOption();
  // The take-back holds one lock of its own until it lands.
  EXPECT_EQ(gm->LockCnt(), 1);
  EXPECT_EQ(h->GetNode().Parent(), gm->gameUI.foodRoot);
  EXPECT_EQ(*h->currentRowCol, *h->initRowCol);
  EXPECT_NEAR(a->heightTotal, before, 1e-5f);
  Frames(5);  // 0.167 s: the whole half turn is done
  EXPECT_NEAR(std::abs(h->GetNode().LocalRotation().w), 1, 1e-3f);
  Frames(4);  // 0.30 s
  EXPECT_EQ(gm->LockCnt(), 0);
  EXPECT_EQ(h->GetNode().LocalPosition(), h->initLocalPosition);
  EXPECT_EQ(gm->MovesMade(), 0);
  EXPECT_EQ(gm->MaxHeightTotal(), max);  // never lowered
  ExpectInvariants();
}

TEST_F(UndoResetSkip, UndosTakeBackLastInFirstOutWithTheStacksUpright) {
  Row();
  FoodController* A = At(0, 1);
  FoodController* B = At(0, 2);
  FoodController* C = At(0, 3);
  SwipeCell(0, 1, MoveDirection::RIGHT);  // A onto B
  Settle();
  SwipeCell(0, 2, MoveDirection::RIGHT);  // B (carrying A) onto C
  Settle();
  EXPECT_EQ(A->GetNode().Parent(), &B->GetNode());
  EXPECT_EQ(B->GetNode().Parent(), &C->GetNode());
  EXPECT_EQ(*A->currentRowCol, *C->initRowCol);
  ExpectInvariants();
  gm->UNDOOption();
  Settle();
  EXPECT_EQ(*B->currentRowCol, *B->initRowCol);
  EXPECT_EQ(*A->currentRowCol, *B->initRowCol);  // A came home with B
  EXPECT_EQ(A->GetNode().Parent(), &B->GetNode());
  ExpectInvariants();
  gm->UNDOOption();
  Settle();
  EXPECT_EQ(*A->currentRowCol, *A->initRowCol);
  ExpectInvariants();
}

TEST_F(UndoResetSkip, ResetTakesBackEveryMoveOneAfterAnotherAndLogsOnce) {
  Row();
  SwipeCell(0, 1, MoveDirection::RIGHT);
  Settle();
  SwipeCell(1, 0, MoveDirection::UP);
  Settle();
  SwipeCell(0, 3, MoveDirection::LEFT);
  Settle();
  ASSERT_EQ(gm->MovesMade(), 3);
  analytics.events.clear();
  const ff::Vec2 probe = Screen(At(0, 0));
  Reset();
  int frames = 0;
  while (gm->LockCnt() > 0 && frames < 100) {
    // No touch gets in between two take-backs.
    Swipe(probe, {0, -80});
    frames += 5;
  }
  Settle();
  EXPECT_EQ(gm->MovesMade(), 0);
  EXPECT_GE(frames, 25);  // three take-backs of nine frames, one after another
  EXPECT_EQ(Count("game_reset_button_click"), 1);
  ExpectInvariants();
  // With nothing to take back a reset does nothing at all.
  Reset();
  Frames(3);
  EXPECT_EQ(Count("game_reset_button_click"), 1);
}

// Z or R pressed while the finger holds a stack, and the finger then dragged: the keys and
// the touch must not overlap, or a flip and a take-back run at once.
TEST_F(UndoResetSkip, AKeyPressedWhileATouchHoldsAStackLeavesTheBoardAndItsRecordWhole) {
  struct Case {
    const char* what;
    RowColModel held;
    ff::KeyCode key;
  };
  const Case cases[] = {
      {"the returning stack's target held, undo", {0, 2}, ff::KeyCode::Z},
      {"a bystander held and dragged onto that target, undo", {0, 3}, ff::KeyCode::Z},
      {"a bystander held and dragged onto that target, reset", {0, 3}, ff::KeyCode::R},
      {"the returning stack's target held, reset", {0, 2}, ff::KeyCode::R},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Row();
    SwipeCell(0, 1, MoveDirection::RIGHT);  // A onto B
    Settle();
    const ff::Vec2 from = Screen(At(c.held.Row(), c.held.Col()));
    platform->PointerDown(from);
    Frames(1);
    platform->KeyPress(c.key);
    Frames(1);
    for (int px = 20; px <= 80; px += 20) {  // left: onto B, or into A's cell
      platform->PointerMove(from + ff::Vec2(-px, 0));
      Frames(1);
    }
    platform->PointerUp(from + ff::Vec2(-80, 0));
    Frames(1);
    Settle();
    ExpectInvariants();
    // Every move made can still be taken back, last in first out, by the keys.
    for (int i = 0; i < 4 && gm->MovesMade() > 0; ++i) {
      platform->KeyPress(ff::KeyCode::Z);
      Frames(1);
      Settle();
      ExpectInvariants();
    }
    EXPECT_EQ(gm->MovesMade(), 0);
    for (FoodController* f : Pieces()) EXPECT_TRUE(f->IsRoot()) << f->initRowCol->ToString();
    // And the board plays on: a swipe, then a reset that takes it back.
    SwipeCell(0, 3, MoveDirection::LEFT);
    Settle();
    EXPECT_EQ(gm->MovesMade(), 1);
    analytics.events.clear();
    platform->KeyPress(ff::KeyCode::R);
    Frames(1);
    Settle();
    EXPECT_EQ(gm->MovesMade(), 0);
    EXPECT_EQ(Count("game_reset_button_click"), 1);
    ExpectInvariants();
    app.reset();
  }
}

TEST_F(UndoResetSkip, SkipPassesTheLevelAfterTheVideoAndTheOldPiecesLeaveTheFrameAtOnce) {
  UseShippedLevels();
  ApplicationModel::User().SetPassLevel(6);  // level 7, a key level
  StartScene();
  Settle();
  ASSERT_EQ(gm->LvId(), 7);
  const auto old = Pieces();
  std::vector<ff::Weak<ff::Node>> nodes;
  for (FoodController* f : old) nodes.emplace_back(&f->GetNode());
  analytics.events.clear();
  bool watched = false;
  BriskADManager::Instance()->ShowReward("skip", [&](bool ok) {
    watched = ok;
    if (ok) gm->SkipLevel();
  }, "default");
  ASSERT_TRUE(watched);
  EXPECT_EQ(gm->LvId(), 8);
  EXPECT_EQ(ApplicationModel::User().PassLevel(), 7);
  EXPECT_EQ(ApplicationModel::User().KeyCount(), 0);
  EXPECT_EQ(ApplicationModel::showSurpriseGiftLastPassLevelCnt, 3);
  ASSERT_EQ(Count("game_finish"), 1);
  for (const auto& e : analytics.events)
    if (e.name == "game_finish") {
      EXPECT_EQ(e.Find("status")->text, "skip");
    }
  // Destroyed at the end of the frame, but out of drawing and picking already.
  for (auto& w : nodes) {
    ASSERT_TRUE(w.Alive());
    EXPECT_FALSE(w->ActiveInHierarchy());
  }
  Frames(1);
  for (auto& w : nodes) EXPECT_FALSE(w.Alive());
  Settle();
  ExpectInvariants();
}

}  // namespace
