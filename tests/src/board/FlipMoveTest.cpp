#include <cmath>
#include <set>

#include "audio/AudioSystem.h"
#include "game/HoldModel.h"
#include "haptics/Haptics.h"
#include "model/GameEventManager.h"
#include "src/board/BoardFixture.h"
#include "ui/pages/PageManager.h"
#include "ui/pages/SettingPage.h"

namespace {

struct FlipMove : BoardFixture {
  // One row on level 6 (no tutorial rules): cover, food, food, cover.
  void Row(int32_t lvId = 6) {
    UseLevel(lvId, {{0, 1, 2, 0}});
    StartScene();
    Settle();
  }

  // A press on `from`, then one move of `delta` in the next frame; returns after the frame
  // in which the pointer moved.
  void PressAndMove(ff::Vec2 from, ff::Vec2 delta) {
    platform->PointerDown(from);
    Frames(1);
    platform->PointerMove(from + delta);
    Frames(1);
  }
  void Release() {
    platform->PointerUp(HoldModel::Instance().holdPosition);
    Frames(1);
  }
};

TEST_F(FlipMove, SwipeAnglesPickTheDirectionOrWobbleInTheGaps) {
  // A 3 x 3 board full of foods, so every direction from the centre has a target.
  UseLevel(6, {{1, 1, 1, -1}, {1, 0, 1, -1}, {1, 0, 1, -1}});
  StartScene();
  Settle();
  struct Case {
    float angle;  // degrees from screen-up, negative to the left
    bool moves;
    MoveDirection dir;
  };
  const Case cases[] = {
      {0, true, MoveDirection::UP},         {39, true, MoveDirection::UP},       {-39, true, MoveDirection::UP},
      {40.5f, false, MoveDirection::DOWN},  {45, false, MoveDirection::DOWN},    {-49.5f, false, MoveDirection::DOWN},
      {51, true, MoveDirection::RIGHT},     {-90, true, MoveDirection::LEFT},    {130.5f, false, MoveDirection::DOWN},
      {-139.5f, false, MoveDirection::DOWN}, {180, true, MoveDirection::DOWN},   {-141, true, MoveDirection::DOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    FoodController* centre = At(1, 1);
    const float rad = c.angle * ff::kDeg2Rad;
    const ff::Vec2 d(std::sin(rad) * 70, std::cos(rad) * 70);
    PressAndMove(Screen(centre), d);
    if (c.moves) {
      ASSERT_EQ(gm->MovesMade(), 1);
      const RowColModel target = RowColModel(1, 1).Neighbour(c.dir);
      EXPECT_EQ(*centre->currentRowCol, target);
      Release();
      Settle();
      gm->UNDOOption();
      Settle();
    } else {
      EXPECT_EQ(gm->MovesMade(), 0);
      // The wobble tilts towards the preset direction DOWN: about -x.
      Frames(3);
      EXPECT_LT(centre->GetNode().LocalRotation().x * centre->GetNode().LocalRotation().w, 0);
      Release();
      Settle();
    }
    EXPECT_EQ(gm->MovesMade(), 0);
    ExpectInvariants();
  }
}

TEST_F(FlipMove, FortyNinePixelsHoldFiftyMoveAndOneTouchMakesOneMoveAtMost) {
  Row();
  const ff::Vec2 from = Screen(At(0, 1));
  PressAndMove(from, {49, 0});
  EXPECT_EQ(gm->MovesMade(), 0);
  EXPECT_TRUE(HoldModel::Instance().isHold);
  Release();
  EXPECT_FALSE(HoldModel::Instance().isHold);
  // Slow dragging: 10 px a frame; the move comes at 50 px and only once.
  platform->PointerDown(from);
  Frames(1);
  for (int px = 10; px <= 200; px += 10) {
    platform->PointerMove(from + ff::Vec2(px, 0));
    Frames(1);
    EXPECT_EQ(gm->MovesMade(), px >= 50 ? 1 : 0) << px;
  }
  Release();
  Settle();
  ExpectInvariants();
}

TEST_F(FlipMove, TouchesDuringAnAnimationAreIgnoredUntilTheFingerComesDownAgain) {
  Row();
  SwipeCell(0, 1, MoveDirection::LEFT);  // the flip runs 0.30 s; the swipe took 3 of its frames
  ASSERT_GT(gm->LockCnt(), 0);
  const ff::Vec2 food = Screen(At(0, 2));
  PressAndMove(food, {80, 0});
  EXPECT_EQ(gm->MovesMade(), 1);
  Settle();
  platform->PointerMove(food + ff::Vec2(160, 0));  // still the same touch
  Frames(1);
  EXPECT_EQ(gm->MovesMade(), 1);
  Release();
  SwipeCell(0, 2, MoveDirection::RIGHT);
  EXPECT_EQ(gm->MovesMade(), 2);
  Settle();
  ExpectInvariants();
}

TEST_F(FlipMove, APageOpeningUnderAHeldFingerEndsTheTouch) {
  Row();
  const ff::Vec2 from = Screen(At(0, 1));
  platform->PointerDown(from);
  Frames(1);
  ASSERT_TRUE(HoldModel::Instance().isHold);
  PageManager::Instance()->settingPage->Open();  // as from a link, with the finger down
  Frames(1);
  ASSERT_GT(gm->LockCnt(), 0);
  platform->PointerMove(from + ff::Vec2(80, 0));
  Frames(1);
  EXPECT_EQ(gm->MovesMade(), 0);
  platform->KeyPress(ff::KeyCode::Escape);
  for (int i = 0; i < 60 && gm->LockCnt() > 0; ++i) Frames(1);
  ASSERT_EQ(gm->LockCnt(), 0);
  platform->PointerMove(from + ff::Vec2(160, 0));  // the same touch, the page gone
  Frames(1);
  EXPECT_EQ(gm->MovesMade(), 0);
  Release();
  SwipeCell(0, 1, MoveDirection::RIGHT);
  EXPECT_EQ(gm->MovesMade(), 1);
  Settle();
  ExpectInvariants();
}

TEST_F(FlipMove, ASingleFlipRightLiftsTurnsAndLandsOnTheTargetInNineFrames) {
  Row();
  FoodController* h = At(0, 1);
  FoodController* a = At(0, 2);
  PressAndMove(Screen(h), {80, 0});
  // The move is recorded in the frame of the swipe and the turn-over starts moving in it.
  ASSERT_EQ(gm->MovesMade(), 1);
  EXPECT_EQ(gm->LockCnt(), 1);
  EXPECT_EQ(h->GetNode().Parent(), &a->GetNode());
  EXPECT_LT(h->GetNode().LocalPosition().z, 0);
  EXPECT_NEAR(a->heightTotal, a->height + h->height, 1e-5f);
  EXPECT_EQ(*h->currentRowCol, *a->initRowCol);
  EXPECT_EQ(*h->parentRowCol, *a->initRowCol);
  const float zLift = -(h->height + a->height + 0.5f);
  Frames(1);  // 0.067 s: still rising
  EXPECT_NEAR(h->GetNode().LocalPosition().z, zLift * (2.0f / 2.25f), 1e-3f);
  Frames(7);  // 0.30 s
  EXPECT_EQ(gm->LockCnt(), 0);
  // Upside down, face on face whatever the two thicknesses.
  EXPECT_NEAR(h->GetNode().LocalPosition().z, 0.5f * a->height - a->height - h->height + 0.5f * h->height, 1e-4f);
  EXPECT_NEAR(std::abs(h->GetNode().LocalRotation().y), 1, 1e-4f);
  EXPECT_EQ(gm->MaxHeightTotal(), a->heightTotal);
  Release();
  Settle();
  EXPECT_EQ(a->GetNode().LocalScale(), ff::Vec3(1));  // the bump is over
  ExpectInvariants();
}

// The axis of the moving stack that pointed along the move at its start must swing away
// from the viewer (+z) during the turn, never towards it: the stack turns over towards
// where it goes.
struct TurnWatch {
  ff::Node* node;
  ff::Vec3 axis;  // local
  float most = -2, least = 2;
  TurnWatch(ff::Node* n, ff::Vec3 worldMove) : node(n), axis(glm::inverse(n->Rotation()) * worldMove) {}
  void Sample() {
    const float z = (node->Rotation() * axis).z;
    most = std::max(most, z);
    least = std::min(least, z);
  }
};

TEST_F(FlipMove, EveryFlipAndEveryTakeBackTurnsTowardsWhereItGoes) {
  // A plus sign of foods around a centre food, covers off to the side.
  UseLevel(6, {{-1, 1, -1, 0}, {1, 1, 1, -1}, {-1, 1, -1, 0}});
  StartScene();
  Settle();
  for (MoveDirection d : {MoveDirection::LEFT, MoveDirection::RIGHT, MoveDirection::UP, MoveDirection::DOWN}) {
    SCOPED_TRACE(static_cast<int>(d));
    FoodController* h = At(1, 1);
    const ff::Vec2 s = Step(d);
    const ff::Vec3 world(s.x, s.y, 0);
    TurnWatch flip(&h->GetNode(), world);
    PressAndMove(Screen(h), s * 80.0f);
    ASSERT_EQ(gm->MovesMade(), 1);
    for (int i = 0; i < 9; ++i) {
      flip.Sample();
      Frames(1);
    }
    EXPECT_GT(flip.most, 0.9f);
    EXPECT_GT(flip.least, -0.05f);
    Release();
    Settle();
    ExpectInvariants();

    gm->UNDOOption();
    TurnWatch back(&h->GetNode(), -world);
    for (int i = 0; i < 9; ++i) {
      Frames(1);
      back.Sample();
    }
    EXPECT_GT(back.most, 0.9f);
    EXPECT_GT(back.least, -0.05f);
    Settle();
    EXPECT_EQ(gm->MovesMade(), 0);
    ExpectInvariants();
  }
}

TEST_F(FlipMove, StacksOfMixedThicknessesLandFaceOnFace) {
  // Tomato (0.16), foods of other thicknesses and the covers (0.22), in a 2 x 3 block.
  UseLevel(6, {{0, 1, 2, -1}, {3, 4, 0, -1}});
  StartScene();
  Settle();
  std::set<float> thick;
  for (FoodController* f : Pieces()) thick.insert(f->height);
  ASSERT_GE(thick.size(), 3u);
  // Singles onto singles, two onto two, four onto one, one onto five.
  const std::pair<RowColModel, MoveDirection> moves[] = {{{0, 1}, MoveDirection::DOWN},
                                                      {{0, 2}, MoveDirection::DOWN},
                                                      {{1, 2}, MoveDirection::LEFT},
                                                      {{1, 1}, MoveDirection::LEFT},
                                                      {{0, 0}, MoveDirection::DOWN}};
  for (const auto& [cell, dir] : moves) {
    SwipeCell(cell.Row(), cell.Col(), dir);
    Settle();
    ExpectInvariants();
  }
  EXPECT_EQ(gm->MovesMade(), 5);
  EXPECT_NEAR(At(1, 0)->heightTotal, gm->MaxHeightTotal(), 1e-5f);
}

TEST_F(FlipMove, AMoveDuringTheDropOrTheBumpEndsWithEveryPieceAtRest) {
  UseLevel(6, {{0, 1, 2, -1}, {-1, -1, 3, 0}});
  StartScene();
  Frames(2);  // still dropping
  FoodController* a = At(0, 2);
  ASSERT_LT(a->GetNode().LocalPosition().z, -1);
  // Both pieces of the move are still falling.
  SwipeCell(0, 1, MoveDirection::RIGHT);
  ASSERT_EQ(gm->MovesMade(), 1);
  Settle();
  ExpectInvariants();
  // Straight after a landing the target bumps; moving it then leaves nothing scaled.
  SwipeCell(1, 3, MoveDirection::LEFT);
  Frames(7);
  ASSERT_EQ(gm->LockCnt(), 0);
  ASSERT_GT(At(1, 2)->GetNode().LocalScale().x, 1.001f);
  SwipeCell(1, 2, MoveDirection::UP);
  ASSERT_EQ(gm->MovesMade(), 3);
  Settle();
  ExpectInvariants();
}

TEST_F(FlipMove, TheWinningFlipWinsInItsFrameAndBuildsTheFinishedStack) {
  UseLevel(6, {{-1, -1, 0, -1}, {-1, 1, 0, -1}});
  StartScene();
  Settle();
  int passes = 0;
  struct Counter {
    int* n;
    void On() { ++*n; }
  } counter{&passes};
  GameEventManager::OnGamePassEvent.Subscribe(GamePassEvent::Of(&counter, &Counter::On));
  SwipeCell(1, 0, MoveDirection::RIGHT);
  Settle();
  EXPECT_FALSE(gm->PassGame());
  SwipeCell(0, 1, MoveDirection::DOWN);
  EXPECT_TRUE(gm->PassGame());
  EXPECT_EQ(passes, 1);
  GameEventManager::OnGamePassEvent.Unsubscribe(GamePassEvent::Of(&counter, &Counter::On));
  ff::Node* stack = gm->gameUI.plateRoot->FoodRoot();
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->Name(), "foodRoot");
  EXPECT_TRUE(gm->gameUI.plateRoot->GetNode().ActiveSelf());
  // Touches after the win do nothing.
  Frames(12);
  SwipeCell(1, 1, MoveDirection::LEFT);
  EXPECT_EQ(gm->MovesMade(), 2);
}

TEST_F(FlipMove, TutorialLevelsTakeBackACoverOnACoverButLevelSixKeepsIt) {
  for (int32_t lvId : {3, 6}) {
    SCOPED_TRACE(lvId);
    UseLevel(lvId, {{0, 0, 1, -1}});
    StartScene();
    Settle();
    SwipeCell(0, 0, MoveDirection::RIGHT);
    Settle();
    EXPECT_EQ(gm->MovesMade(), lvId == 3 ? 0 : 1);
    EXPECT_FALSE(gm->PassGame());
    ExpectInvariants();
    app.reset();
  }
}

TEST_F(FlipMove, AKeyIsCollectedAtTheEndOfTheFlipThatMovesOrHitsItsPiece) {
  UseLevel(4, {{0, 1, 2, 3}, {0, -1, -1, -1}});
  StartScene();
  Settle();
  FoodController* keyed = nullptr;
  for (FoodController* f : Pieces())
    if (f->isKeyFood) keyed = f;
  ASSERT_NE(keyed, nullptr);
  const RowColModel cell = *keyed->initRowCol;
  SwipeCell(cell.Row(), cell.Col(), MoveDirection::RIGHT);
  EXPECT_TRUE(keyed->isKeyFood);  // still flying
  Settle();
  EXPECT_FALSE(keyed->isKeyFood);
  EXPECT_FALSE(keyed->key->ActiveSelf());
  EXPECT_EQ(gm->Level().ObtainKey(), 1);
  gm->UNDOOption();
  Settle();
  EXPECT_EQ(gm->Level().ObtainKey(), 1);  // an undo does not give it back
}

TEST_F(FlipMove, LandingsTakeBacksAndWobblesSoundAndPulseOnlyWithTheirSettingsOn) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    ApplicationModel::isOpenSound = on;
    ApplicationModel::isOpenVibrations = on;
    Row();
    auto& audio = ff::AudioSystem::Instance();
    const int flips = audio.PlayCount("flip"), shakes = audio.PlayCount("shake");
    ff::Haptics::Instance().ResetCounts();
    SwipeCell(0, 1, MoveDirection::RIGHT);
    Settle();
    gm->UNDOOption();
    Settle();
    SwipeCell(0, 0, MoveDirection::UP);  // nothing above: a wobble
    Settle();
    EXPECT_EQ(audio.PlayCount("flip") - flips, on ? 2 : 0);
    EXPECT_EQ(audio.PlayCount("shake") - shakes, on ? 1 : 0);
    EXPECT_EQ(ff::Haptics::Instance().PulseCount(), on ? 2 : 0);
    app.reset();
  }
  ApplicationModel::isOpenSound = true;
  ApplicationModel::isOpenVibrations = true;
}

}  // namespace
