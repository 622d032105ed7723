/*
 * Runs the step from the last catalogue level into generated ones, first through EndlessLevels
 * alone and then in a running scene. The pass level drives it all: the level that comes next is
 * numbered one higher, and past the catalogue's end its board matches what an EndlessGenerator
 * built on the same catalogue gives for that number. MadeAtOnce tells levels made on request from
 * those prepared during play.
 */
#include "autoplay/AutoPlayer.h"
#include "autoplay/PagesAutoPlayer.h"
#include "board/EndlessGenerator.h"
#include "board/EndlessLevels.h"
#include "src/board/BoardFixture.h"
#include "ui/Text.h"
#include "ui/game/GamePage.h"
#include "ui/pages/PageManager.h"

namespace {

struct EndlessPlay : BoardFixture {
  void SetUp() override {
    BoardFixture::SetUp();
    UseShippedLevels();
    // EndlessLevels keeps static state, so it is cleared here and again in TearDown; the
    // MadeAtOnce counts below rely on starting from zero.
    EndlessLevels::Reset();
  }
  void TearDown() override {
    BoardFixture::TearDown();
    EndlessLevels::Reset();
  }
  bool Shown(const std::string& label) {
    return PageManager::Instance()->gamePage->levelText->GetText() == label;
  }
};

TEST_F(EndlessPlay, PastTheLastLevelComeGeneratedLevelsNumberedOn) {
  ApplicationModel::User().SetPassLevel(159);
  EXPECT_EQ(&EndlessLevels::NextLevel(), &ApplicationModel::levelDataList.back());
  ApplicationModel::IncreaseStepPassLevel();
  const LevelDataModel& first = EndlessLevels::NextLevel();
  EXPECT_EQ(first.lvId, 161);
  // Compares addresses, not contents: the generated record lives outside levelDataList.
  for (const LevelDataModel& record : ApplicationModel::levelDataList) EXPECT_NE(&record, &first);
  EXPECT_EQ(first.arrange2DList, EndlessGenerator(ApplicationModel::levelDataList).Get(161).layout);
  EXPECT_EQ(EndlessLevels::MadeAtOnce(), 1) << "with no frames running it is made when asked for";
  // Asking again for 161 returns the same board and leaves the count at 1, so it was not made a
  // second time.
  EXPECT_EQ(EndlessLevels::NextLevel().arrange2DList, first.arrange2DList);
  EXPECT_EQ(EndlessLevels::MadeAtOnce(), 1);
  // The highest pass level that still has a successor: one more gives INT32_MAX without
  // overflowing.
  ApplicationModel::User().SetPassLevel(INT32_MAX - 1);
  EXPECT_EQ(EndlessLevels::NextLevel().lvId, INT32_MAX);
}

// The player plays on from the catalogue's last level, through the level-complete screen,
// as a player would: each level past the catalogue was made while the one before it was
// played, never when it was asked for.
TEST_F(EndlessPlay, EachLevelPastTheCatalogueIsReadyWhenTheOneBeforeEnds) {
  ApplicationModel::User().SetPassLevel(159);
  StartScene();
  ASSERT_EQ(gm->LvId(), 160);
  // The player: the board's moves, and the screens after a win.
  ff::Scene* scene = app->Scenes().ActiveScene();
  scene->CreateNode("AutoPlayer")->AddComponent<AutoPlayer>(-1, nullptr);
  scene->CreateNode("PagesAutoPlayer")->AddComponent<PagesAutoPlayer>(5, nullptr);
  for (int32_t number : {161, 162}) {
    SCOPED_TRACE(number);
    ASSERT_TRUE(app->RunUntil([&] { return gm->LvId() == number; }, 4000))
        << "at level " << gm->LvId() << ", won " << gm->PassGame() << ", lock " << gm->LockCnt() << ", pass level "
        << ApplicationModel::User().PassLevel() << ", pieces " << Pieces().size();
    EXPECT_EQ(EndlessLevels::MadeAtOnce(), 0);
    EXPECT_TRUE(Shown("Level " + std::to_string(number)));
    Frames(1);
    // Searched from the newest event back, since level 160 and then 161 came earlier in the same
    // run.
    const auto start = std::find_if(analytics.events.rbegin(), analytics.events.rend(),
                                    [](const auto& e) { return e.name == "game_start"; });
    ASSERT_NE(start, analytics.events.rend());
    EXPECT_EQ(start->Find("stage")->text, std::to_string(number));
    EXPECT_EQ(gm->Level().CurrentLevelData().lvId, number);
    EXPECT_EQ(BoardState::FromLayout(EndlessGenerator(ApplicationModel::levelDataList).Get(number).layout),
              BoardState::FromLayout(gm->Level().CurrentLevelData().arrange2DList))
        << "the generator's level, laid out";
  }
}

// A generated key level hides its key as any key level does.
TEST_F(EndlessPlay, AGeneratedKeyLevelHidesAKey) {
  // Pass level 162 makes the scene open on 163.
  ApplicationModel::User().SetPassLevel(162);
  ApplicationModel::User().SetKeyCount(1);
  StartScene();
  ASSERT_EQ(gm->LvId(), 163);
  int keys = 0;
  // Each flag adds 0 or 1, so the sum is the number of pieces holding a key.
  for (FoodController* f : Pieces()) keys += f->isKeyFood;
  EXPECT_EQ(keys, 1);
}

}  // namespace
