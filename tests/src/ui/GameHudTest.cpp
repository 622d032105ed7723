/*
 * Drives the game page's buttons, labels and key row in a running scene, through taps, swipes, key
 * presses and timed frames. Input goes in as a player would give it, and the results are read from
 * the page's widgets, the board's lock and move counters, the sound log and the recorded analytics
 * events. The tests share a fixture that lets the first level settle before they begin. Frames
 * have to run between an input and its check, because videos, moves, flights and slides finish
 * over time. The board's lock count links the tests: while it is above zero, swipes and most
 * buttons are refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/FoodController.h"
#include "board/GameLearnController.h"
#include "model/GameEventManager.h"
#include "scene/Scene.h"
#include "support/GameSceneFixture.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/game/GamePage.h"
#include "ui/game/GamePageKey.h"
#include "ui/game/GamePageKeys.h"
#include "ui/pages/PageManager.h"
#include "ui/pages/SlidePanel.h"

namespace {

// Fetches the page only after the scene has settled. A failed ASSERT in SetUp keeps GoogleTest
// from running the test body, so no test uses a null page.
struct GameHudTest : GameSceneFixture {
  GamePage* page = nullptr;
  void SetUp() override {
    GameSceneFixture::SetUp();
    ASSERT_TRUE(Settle());
    page = PageManager::Instance()->gamePage;
    ASSERT_NE(page, nullptr);
    // Sounds played during start-up are dropped here, so the tests can compare Plays() with exact
    // counts.
    ff::AudioSystem::Instance().ClearPlayLog();
  }
  ff::Node* Find(const char* name) { return app->Scenes().ActiveScene()->Find("Canvas")->FindInDescendants(name); }
  size_t Events(const std::string& name) {
    size_t n = 0;
    // Each comparison adds 1 for a match and 0 otherwise.
    for (const auto& e : analytics.events) n += e.name == name;
    return n;
  }
  // Looks the piece up in the current level on each call, so after a level change the same index
  // means a piece of the new level. An index past the end throws from at().
  FoodController* Piece(size_t i) { return Board().Level().FoodList().at(i); }
};

// The scales are read after the settling in SetUp, when the buttons have grown to their full size
// of 1. No move has been made yet, so undo and reset have nothing to take back.
TEST_F(GameHudTest, ALevelStartShowsItsNumberGrowsTheButtonsAndGreysUndoAndReset) {
  EXPECT_EQ(page->levelText->GetText(), "Level 1");
  EXPECT_FLOAT_EQ(page->skipBtn->GetNode().LocalScale().x, 1);
  EXPECT_FLOAT_EQ(page->unDOBtn->GetNode().LocalScale().x, 1);
  EXPECT_FALSE(page->unDOBtn->Interactable());
  EXPECT_FALSE(page->resetBtn->Interactable());
  TapNode(&page->unDOBtn->GetNode());  // greyed: no press at all
  EXPECT_EQ(Plays("button"), 0u);
}

TEST_F(GameHudTest, ABlockedHudIgnoresSkipAndSettingsAndTheFoodButtonOnlySounds) {
  // With a video ready, the lock set below is the one thing left that can stop the skip.
  ads->rewardReady = true;
  app->RunFrames(1);
  Board().SetLockCnt(1);
  TapNode(Find("SettingBtn"));
  EXPECT_EQ(Plays("button"), 0u);
  TapNode(Find("FoodBtn"));
  EXPECT_EQ(Plays("button"), 1u);
  TapNode(&page->skipBtn->GetNode());
  // Still 1, the food button's own sound: the skip added none.
  EXPECT_EQ(Plays("button"), 1u);
  EXPECT_TRUE(ads->shown.empty());
  Board().SetLockCnt(0);
  TapNode(Find("SettingBtn"));
  EXPECT_EQ(Plays("button"), 2u);
}

TEST_F(GameHudTest, SkipNeedsAReadyVideoLogsTheRequestAndPassesOnlyAWatchedOne) {
  // No video to pay for it: the skip is greyed and takes no press.
  EXPECT_FALSE(page->skipBtn->Interactable());
  TapNode(&page->skipBtn->GetNode());
  EXPECT_EQ(Plays("button"), 0u);
  EXPECT_TRUE(ads->shown.empty());
  EXPECT_EQ(Events("game_video_button_click"), 0u);
  for (const auto& e : analytics.events)  // the greying asks quietly, every frame
    EXPECT_FALSE(e.name == "brisk_ad_event" && e.Find("event_type")->text == "is_ready");

  ads->rewardReady = true;
  app->RunFrames(1);
  EXPECT_TRUE(page->skipBtn->Interactable());
  TapNode(&page->skipBtn->GetNode());
  ASSERT_EQ(ads->shown.size(), 1u);
  // The click is logged when the video is requested, so a video closed early leaves the level at 1
  // but still counts one event.
  ads->Skipped();
  app->RunFrames(2);
  EXPECT_EQ(Board().LvId(), 1);
  EXPECT_EQ(Events("game_video_button_click"), 1u);

  TapNode(&page->skipBtn->GetNode());
  ads->Watched();
  app->RunFrames(2);
  EXPECT_EQ(Board().LvId(), 2);
  EXPECT_EQ(UserDataModel::Instance().PassLevel(), 1);
  ASSERT_EQ(Events("game_video_button_click"), 2u);
  // Both clicks carry stage 1, the second too, since it was made before the watched video moved
  // the board to level 2.
  for (const auto& e : analytics.events)
    if (e.name == "game_video_button_click") {
      EXPECT_EQ(e.Find("name")->text, "skip");
      EXPECT_EQ(e.Find("stage")->text, "1");
    }
  ASSERT_TRUE(Settle());
  EXPECT_EQ(page->levelText->GetText(), "Level 2");
}

TEST_F(GameHudTest, TheRedDotShowsExactlyWhenTheCoinsReachTheFoodPrice) {
  UserDataModel& user = UserDataModel::Instance();
  const int32_t price = user.UnlockFoodInFoodPageCostMoney();
  // One coin below the price and then exactly the price: the dot has to switch at equality.
  user.SetMoneyCount(price - 1);
  GameEventManager::SendOnUserMoneyChangedEvent();
  EXPECT_FALSE(page->foodBtnRedDot->ActiveSelf());
  user.SetMoneyCount(price);
  GameEventManager::SendOnUserMoneyChangedEvent();
  EXPECT_TRUE(page->foodBtnRedDot->ActiveSelf());
}

TEST_F(GameHudTest, AMoveEnablesUndoAndTheKeysZAndRTakeMovesBack) {
  // Level 1 is one row: cover, food, cover. The food goes onto the right cover.
  Swipe(Piece(1)->GetNode().Position(), {1, 0});
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Board().MovesMade(), 1);
  EXPECT_TRUE(page->unDOBtn->Interactable());
  EXPECT_TRUE(page->resetBtn->Interactable());
  Platform().KeyPress(ff::KeyCode::Z);
  app->RunFrames(1);
  EXPECT_GT(Board().LockCnt(), 0);  // the take-back runs
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Board().MovesMade(), 0);
  EXPECT_FALSE(page->unDOBtn->Interactable());

  // Swiping the other way from the middle works because the undo has put the food back there.
  Swipe(Piece(1)->GetNode().Position(), {-1, 0});
  ASSERT_TRUE(Settle());
  Platform().KeyPress(ff::KeyCode::R);
  app->RunFrames(1);
  ASSERT_TRUE(Settle());
  app->RunFrames(2);
  EXPECT_EQ(Board().MovesMade(), 0);
  EXPECT_EQ(Events("game_reset_button_click"), 1u);
  // With nothing to take back the keys do nothing, not even a sound.
  ff::AudioSystem::Instance().ClearPlayLog();
  Platform().KeyPress(ff::KeyCode::Z);
  Platform().KeyPress(ff::KeyCode::R);
  app->RunFrames(2);
  EXPECT_EQ(Plays("button"), 0u);
}

TEST_F(GameHudTest, AFlyingKeyLandsInTheNextFreeSlotPulsesTheRowAndGoes) {
  // One key is already held, in slot 0, so the flight has to end at slot 1.
  UserDataModel::Instance().SetKeyCount(1);
  GamePageKeys* row = page->keyGroup;
  EXPECT_FALSE(row->GetNode().ActiveSelf());
  page->FlyKey({100, 200, 0});
  ASSERT_TRUE(row->GetNode().ActiveSelf());
  ff::Node* fly = row->GetNode().Find("FlyKey");
  ASSERT_NE(fly, nullptr);
  EXPECT_NEAR(fly->Position().x, 100, 0.01f);
  EXPECT_NEAR(fly->Position().y, 200, 0.01f);
  EXPECT_FLOAT_EQ(fly->LocalScale().x, 1.2f);
  // Every slot shows whole from the start of the fly.
  for (GamePageKey* k : row->keyList) {
    EXPECT_FLOAT_EQ(k->keyBg->Alpha(), 1);
    EXPECT_FLOAT_EQ(k->keyBg->GetNode().LocalScale().x, 1.2f);
  }
  EXPECT_EQ(Plays("flyKey"), 1u);
  GamePageKey* slot = row->keyList[1];
  EXPECT_FALSE(slot->key->Enabled());
  Seconds(0.5f);
  app->RunFrames(1);
  EXPECT_NEAR(fly->Position().x, slot->GetNode().Position().x, 0.5f);
  EXPECT_NEAR(fly->Position().y, slot->GetNode().Position().y, 0.5f);
  EXPECT_FLOAT_EQ(fly->LocalScale().x, 0);
  EXPECT_TRUE(slot->key->Enabled());
  Seconds(0.8f);
  EXPECT_FALSE(row->GetNode().ActiveSelf());
  // Looked up by name again, since the pointer taken earlier may no longer refer to a live node.
  EXPECT_EQ(row->GetNode().Find("FlyKey"), nullptr);
  EXPECT_EQ(UserDataModel::Instance().KeyCount(), 1);  // credited when the level is won

  // With three keys counted, the same call leaves the row hidden.
  UserDataModel::Instance().SetKeyCount(3);
  page->FlyKey({100, 200, 0});
  EXPECT_FALSE(row->GetNode().ActiveSelf());
}

TEST_F(GameHudTest, ASlidingPageHoldsTheBoardLockUntilItsCloseAndEscClosesIt) {
  ff::Node* canvas = app->Scenes().ActiveScene()->Find("Canvas");
  ff::Node* pageNode = canvas->CreateChild("SlidingPage");
  pageNode->AddComponent<ff::RectTransform>()->Stretch();
  auto* panel = pageNode->AddComponent<SlidePanel>();
  // The panel's nodes are wired by hand and its content starts inactive, so SlideIn begins from a
  // closed page.
  panel->content = pageNode->CreateChild("content");
  panel->content->AddComponent<ff::RectTransform>()->Stretch();
  panel->boardRoot = panel->content->CreateChild("boardRoot");
  panel->boardRoot->AddComponent<ff::RectTransform>()->Stretch();
  panel->content->SetActive(false);

  panel->SlideIn();
  EXPECT_EQ(Board().LockCnt(), 1);
  Seconds(0.5f);
  const ff::Vec3 before = Piece(1)->GetNode().Position();
  Swipe(before, {1, 0});  // the board is locked under the page
  EXPECT_EQ(Board().MovesMade(), 0);
  Platform().KeyPress(ff::KeyCode::Escape);
  app->RunFrames(1);
  EXPECT_EQ(Board().LockCnt(), 1);  // until the panel is out
  Seconds(0.6f);
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_EQ(Board().LockCnt(), 0);

  // A level that starts under the open page is held by it too, until the close.
  panel->SlideIn();
  Seconds(0.5f);
  Board().SkipLevel();
  Seconds(2);
  // Exactly 1 after the new level has had two seconds to start: its start neither released the
  // page's hold nor left one of its own.
  EXPECT_EQ(Board().LockCnt(), 1);
  Swipe(Piece(1)->GetNode().Position(), {-1, 0});  // onto the cover at its left
  EXPECT_EQ(Board().MovesMade(), 0);
  Platform().KeyPress(ff::KeyCode::Escape);
  Seconds(0.6f);
  EXPECT_EQ(Board().LockCnt(), 0);
  ASSERT_TRUE(Settle());
  // The same swipe that was refused under the page now counts as a move, which shows that the
  // lock, and not the direction, had stopped it.
  Swipe(Piece(1)->GetNode().Position(), {-1, 0});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Board().MovesMade(), 1);
}

}  // namespace
