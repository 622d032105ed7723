// Every level of the shipped catalogue, played through the player's input with the
// autoplayer's moves: after every move the stacks the scene shows are the ones the board's
// rules hold, and the last move wins the level for both.
#include "autoplay/AutoPlayer.h"
#include "src/board/BoardFixture.h"

namespace {

constexpr int kShards = 8;

struct CatalogueByRules : BoardFixture, ::testing::WithParamInterface<int> {};

TEST_P(CatalogueByRules, EveryMoveShowsTheRulesStacksUpToTheWin) {
  UseShippedLevels();
  const int count = static_cast<int>(ApplicationModel::levelDataList.size());
  for (int number = 1 + GetParam(); number <= count; number += kShards) {
    SCOPED_TRACE("level " + std::to_string(number));
    ApplicationModel::User().SetPassLevel(number - 1);
    if (!app) {
      StartScene();
    } else {
      gm->StartGame();  // the won level's stack goes with the plate's reset
    }
    ASSERT_EQ(gm->LvId(), number);
    for (int moves = 0; !gm->PassGame(); ++moves) {
      Settle();
      ExpectSceneMatchesRules();
      if (HasFailure()) return;
      ff::Vec2 touch{-1, -1};
      const std::optional<BoardMove> move = AutoPlayer::NextMove(touch);
      ASSERT_TRUE(move && touch.x >= 0) << "no move the finger can make";
      ASSERT_LT(moves, 100) << "the level is not won";
      const int32_t before = gm->MovesMade();
      // The autoplayer's swipe: three steps of 20 pixels, one a frame.
      Swipe(touch, Step(move->direct) * (3 * AutoPlayer::kStepPixels));
      ASSERT_EQ(gm->MovesMade(), before + 1) << move->ToString() << " made no move";
    }
    EXPECT_TRUE(gm->Level().Board().IsWon());
    for (int i = 0; i < 30 && gm->LockCnt() > 0; ++i) Frames(1);  // the winning flip lands
    ExpectSceneMatchesRules();
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, CatalogueByRules, ::testing::Range(0, kShards),
                         [](const auto& info) { return "every" + std::to_string(kShards) + "th_from_" + std::to_string(info.param + 1); });

}  // namespace
