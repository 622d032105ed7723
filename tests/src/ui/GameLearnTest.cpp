#include <gtest/gtest.h>

#include "board/FoodController.h"
#include "board/GameLearnController.h"
#include "scene/Node.h"
#include "support/GameSceneFixture.h"
#include "tween/TweenManager.h"
#include "ui/Image.h"

namespace {

struct GameLearnTest : GameSceneFixture {
  std::vector<LevelDataModel> Levels() const override {
    std::vector<LevelDataModel> levels{{1, {{0, 1, 0, -1}}}, {2, {{0, 1, -1, -1}, {1, 0, -1, -1}}}};
    // Level 3 keeps a hint after its first move: the food at top middle onto the cover.
    levels.push_back({3, {{0, 1, 1, -1}, {1, 1, 0, -1}}});
    for (int id = 4; id <= 6; ++id) levels.push_back({id, {{0, 1, -1, -1}, {1, 0, -1, -1}}});
    return levels;
  }
  GameLearnController& Hand() { return *Board().gameLearn; }
  FoodController* Piece(size_t i) { return Board().Level().FoodList().at(i); }
  void StartAtLevel(int32_t lvId) {
    // A skip passes the level it leaves and starts the next one.
    UserDataModel::Instance().SetPassLevel(lvId - 2);
    Board().SkipLevel();
  }
  static ff::Vec3 Expected(const FoodController* f, float b) { return f->GetNode().Position() + ff::Vec3(0.1f, -0.35f, -b); }
  static void ExpectNear(ff::Vec3 a, ff::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
  }
};

TEST_F(GameLearnTest, OneRowShowsNoHintUntilTheFoodIsOnACoverThenCoverToCover) {
  ASSERT_TRUE(Settle());
  Seconds(1.5f);
  EXPECT_FALSE(Hand().Playing());
  EXPECT_FALSE(Hand().learnRoot->ActiveSelf());

  Swipe(Piece(1)->GetNode().Position(), {1, 0});
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Hand().Playing());
  EXPECT_TRUE(Hand().learnRoot->ActiveSelf());
  // From the first cover in set-up order to the second, above the taller stack.
  const float b = Piece(2)->heightTotal + 0.1f;
  ExpectNear(Hand().learnFingerStartPos, Expected(Piece(0), b));
  ExpectNear(Hand().learnFingerEndPos, Expected(Piece(2), b));
}

TEST_F(GameLearnTest, TwoByTwoHintsTheTopRightFoodOntoTheTopLeftCoverAndLoopsEveryOnePointNine) {
  StartAtLevel(2);
  ASSERT_TRUE(app->RunUntil([&] { return Hand().Playing(); }, 150));
  const float b = 0.1f + std::max(Piece(1)->heightTotal, Piece(0)->heightTotal);
  ExpectNear(Hand().learnFingerStartPos, Expected(Piece(1), b));
  ExpectNear(Hand().learnFingerEndPos, Expected(Piece(0), b));
  // One cycle, timed from PlayLearn (one frame ago): the finger fades in, glides from
  // 0.3 s to 1.3 s, then the end finger blinks until 1.9 s and the next cycle begins.
  ExpectNear(Hand().FingerStartWorld(), Hand().learnFingerStartPos);
  app->RunFrames(23);  // 0.8 s
  ExpectNear(Hand().FingerStartWorld(), (Hand().learnFingerStartPos + Hand().learnFingerEndPos) * 0.5f);
  EXPECT_FLOAT_EQ(Hand().learnFingerStart->Alpha(), 1);
  app->RunFrames(15);  // 1.3 s
  ExpectNear(Hand().FingerStartWorld(), Hand().learnFingerEndPos);
  app->RunFrames(6);  // 1.5 s
  EXPECT_FLOAT_EQ(Hand().learnFingerStart->Alpha(), 0);
  EXPECT_GT(Hand().learnFingerEnd->Alpha(), 0.8f);
  app->RunFrames(13);  // 1.9 s on the loop's own clock, which started with the frame
  ExpectNear(Hand().FingerStartWorld(), Hand().learnFingerStartPos);
  EXPECT_LT(Hand().learnFingerEnd->Alpha(), 0.05f);
  EXPECT_TRUE(ff::Tweens().IsTweening(GameLearnController::kTweenId));

  // A swipe hides it at once.
  Swipe(Piece(1)->GetNode().Position(), {-1, 0}, 60);
  EXPECT_FALSE(Hand().learnRoot->ActiveSelf());
}

TEST_F(GameLearnTest, AResetWhileTheHandPlaysRestartsItOnceForTheResetBoard) {
  StartAtLevel(3);
  ASSERT_TRUE(app->RunUntil([&] { return Hand().Playing(); }, 150));
  Swipe(Piece(2)->GetNode().Position(), {-1, 0});
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Board().MovesMade(), 1);
  ASSERT_TRUE(Hand().Playing());
  const ff::RoutineHandle before = Hand()._playLearnRoutine;
  Platform().KeyPress(ff::KeyCode::R);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Board().MovesMade(), 0);
  ASSERT_TRUE(Hand().Playing());
  // One hand loop, not two: the one that played during the reset was stopped.
  EXPECT_FALSE(app->Routines().IsRunning(before));
  EXPECT_TRUE(app->Routines().IsRunning(Hand()._playLearnRoutine));
  const float b = 0.1f + std::max(Piece(1)->heightTotal, Piece(0)->heightTotal);
  ExpectNear(Hand().learnFingerStartPos, Expected(Piece(1), b));
  ExpectNear(Hand().learnFingerEndPos, Expected(Piece(0), b));
}

TEST_F(GameLearnTest, SkippingLevelFiveHidesTheHandAndLevelSixShowsNone) {
  StartAtLevel(5);
  ASSERT_TRUE(app->RunUntil([&] { return Hand().Playing(); }, 150));
  Board().SkipLevel();
  EXPECT_FALSE(Hand().Playing());
  EXPECT_FALSE(Hand().learnRoot->ActiveSelf());
  EXPECT_FALSE(ff::Tweens().IsTweening(GameLearnController::kTweenId));
  EXPECT_EQ(Board().LvId(), 6);
  Seconds(4);
  EXPECT_FALSE(Hand().Playing());
}

}  // namespace
