#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "board/FoodController.h"
#include "scene/Scene.h"
#include "support/GameSceneFixture.h"
#include "support/TempDir.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/pages/FoodGiftPage.h"
#include "ui/pages/FoodPage.h"
#include "ui/pages/PageManager.h"
#include "ui/pages/SettingPage.h"

namespace {

// The purchase as a player makes it: the HUD's food button, the collection's buy button,
// then the gift page's own buttons, all tapped in screen pixels.
struct FoodGiftPageTest : GameSceneFixture {
  FoodGiftPage* gift = nullptr;
  FoodPage* food = nullptr;

  void SetUp() override {
    GameSceneFixture::SetUp();
    ASSERT_TRUE(Settle());
    gift = PageManager::Instance()->foodGiftPage;
    food = PageManager::Instance()->foodPage;
    ASSERT_TRUE(gift && food);
  }
  static UserDataModel& User() { return ApplicationModel::User(); }
  ff::Node* Find(const char* name) { return app->Scenes().ActiveScene()->Find("Canvas")->FindInDescendants(name); }
  static bool Owns(int32_t f) {
    const std::vector<int32_t>& owned = User().UnlockFoodList();
    return std::find(owned.begin(), owned.end(), f) != owned.end();
  }
  // Every food owned but these (reward foods are never on sale, owned or not).
  static void OwnAllBut(const std::vector<int32_t>& locked) {
    std::vector<int32_t> owned;
    for (int32_t i = 0; static_cast<size_t>(i) < ApplicationModel::foodList.size(); ++i)
      if (std::find(locked.begin(), locked.end(), i) == locked.end()) owned.push_back(i);
    User().SetUnlockFoodList(owned);
  }
  void OpenFoodPage() {
    TapNode(Find("FoodBtn"));
    Seconds(0.6f);
  }
  // The collection's buy button; the gift page opens on the same tap.
  void Buy() {
    OpenFoodPage();
    analytics.events.clear();
    TapNode(Find("ObtainFoodBtn"));
  }
  bool Shown(const ff::Button* b) const { return b->GetNode().ActiveInHierarchy(); }
  void TapButton(ff::Button* b) { TapNode(&b->GetNode()); }
  const FakeAnalyticsService::Event* Last(const std::string& name) const {
    for (auto it = analytics.events.rbegin(); it != analytics.events.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
  size_t Events(const std::string& name) const {
    return std::count_if(analytics.events.begin(), analytics.events.end(), [&](const auto& e) { return e.name == name; });
  }
  std::string State() const { return gift->contentAnimator->CurrentState(); }
  // The collection slid away to the right by a drag on its panel.
  void DragFoodPageAway() {
    const ff::Vec2 from = ScreenCentre(Find("ObtainFoodBtn")) + ff::Vec2(0, 200);
    Platform().PointerDown(from);
    app->RunFrames(1);
    for (float d = 20; d <= 220; d += 20) {
      Platform().PointerMove(from + ff::Vec2(d, 0));
      app->RunFrames(1);
    }
    Platform().PointerUp(from + ff::Vec2(220, 0));
    app->RunFrames(1);
    Seconds(0.7f);
  }
};

TEST_F(FoodGiftPageTest, ThePurchasePaysAndUnlocksOnTheTapAndLogsThePriceWhenTheFoodIsRevealed) {
  User().SetMoneyCount(300);
  ASSERT_EQ(User().UnlockFoodInFoodPageCostMoney(), 150);
  Buy();
  ASSERT_TRUE(gift->IsOpen());
  const int32_t bought = gift->rewardFoodIdx;
  EXPECT_EQ(User().MoneyCount(), 150);
  EXPECT_EQ(User().UnlockFoodTimeInFoodPage(), 1);
  EXPECT_EQ(User().UnlockFoodInFoodPageCostMoney(), 175);
  EXPECT_TRUE(Owns(bought));
  EXPECT_EQ(gift->nameText->GetText(), ApplicationModel::foodList[bought]);
  EXPECT_EQ(Events("game_random_furniture_click"), 1u);
  EXPECT_FALSE(Shown(gift->closeBtn));
  EXPECT_TRUE(gift->giftBoxAnimator->GetNode().ActiveInHierarchy());
  EXPECT_EQ(gift->giftBoxAnimator->CurrentState(), FoodGiftPage::kBoxOpen);

  Seconds(1.0f);  // the box has opened: the glow, no model yet
  EXPECT_FALSE(gift->giftBoxAnimator->GetNode().ActiveInHierarchy());
  EXPECT_TRUE(gift->obtainFoodEffect->ActiveInHierarchy());
  EXPECT_EQ(gift->rewardFoodRoot->ChildCount(), 0u);
  EXPECT_EQ(Events("consume_coin"), 0u);

  Seconds(0.5f);
  const FakeAnalyticsService::Event* consume = Last("consume_coin");
  ASSERT_NE(consume, nullptr);
  EXPECT_EQ(Events("consume_coin"), 1u);
  EXPECT_EQ(consume->Find("coin_num")->integer, 150);
  EXPECT_EQ(consume->Find("product_type")->text, "random_furniture");
  EXPECT_EQ(consume->Find("origin"), nullptr);
  ASSERT_EQ(gift->rewardFoodRoot->ChildCount(), 1u);
  EXPECT_EQ(gift->rewardFoodRoot->Child(0)->Layer(), ApplicationModel::FOOD_PAGE_OBTAIN_FOOD_LAYER);
  EXPECT_EQ(User().MoneyCount(), 150);  // paid once
  Seconds(1.5f);
  EXPECT_TRUE(Shown(gift->closeBtn));
  // The collection below already shows the new count.
  EXPECT_EQ(food->procressText->GetText(), "6/" + std::to_string(ApplicationModel::foodList.size()));
}

// Which foods are on sale and whether a video is ready decide what the reveal offers.
TEST_F(FoodGiftPageTest, TheRevealOffersTheNextFoodOnSaleOnlyWhenThereIsOneAndAVideoIsReady) {
  struct Case {
    std::vector<int32_t> onSale;
    bool video;
    int32_t bought;
    const char* state;
  };
  for (const Case& c : {Case{{5, 9}, true, 5, FoodGiftPage::kObtain},  // the last entry only when alone
                        Case{{5, 9}, false, 5, FoodGiftPage::kVideoObtain},
                        Case{{9}, true, 9, FoodGiftPage::kVideoObtain}}) {
    SCOPED_TRACE(testing::Message() << "on sale " << c.onSale.size() << ", video " << c.video);
    OwnAllBut(c.onSale);
    User().SetMoneyCount(1000);
    ads->rewardReady = c.video;
    Buy();
    EXPECT_EQ(gift->rewardFoodIdx, c.bought);
    Seconds(1.6f);
    EXPECT_EQ(State(), c.state);
    Seconds(1.5f);
    EXPECT_EQ(Shown(gift->videoBtn), c.state == std::string(FoodGiftPage::kObtain));
    if (c.state == std::string(FoodGiftPage::kObtain)) {
      EXPECT_EQ(gift->rewardFoodIdx, 9);
    }
    EXPECT_TRUE(Shown(gift->closeBtn));
    TapButton(gift->closeBtn);
    EXPECT_FALSE(gift->IsOpen());
    DragFoodPageAway();
    ASSERT_FALSE(food->IsOpen());
  }
}

TEST_F(FoodGiftPageTest, AWatchedVideoGivesTheOfferedFoodFreeAndASkippedOneLeavesOnlyTheClose) {
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "skipped");
    OwnAllBut({5, 9});
    User().SetMoneyCount(400);
    ads->rewardReady = true;
    Buy();
    Seconds(3.0f);
    ASSERT_TRUE(Shown(gift->videoBtn));
    const size_t shownBefore = ads->shown.size();
    TapButton(gift->videoBtn);
    ASSERT_EQ(ads->shown.size(), shownBefore + 1);
    EXPECT_EQ(Events("game_video_button_click"), 1u);
    EXPECT_EQ(Last("game_video_button_click")->Find("name")->text, "extra_furniture");
    EXPECT_FALSE(gift->videoBtn->Interactable());
    watched ? ads->Watched() : ads->Skipped();
    app->RunFrames(2);
    EXPECT_EQ(Owns(9), watched);
    EXPECT_EQ(User().MoneyCount(), 250);
    EXPECT_EQ(User().UnlockFoodTimeInFoodPage(), 1);
    if (watched) {
      EXPECT_EQ(State(), FoodGiftPage::kVideoComplete);
      EXPECT_EQ(gift->nameText->GetText(), ApplicationModel::foodList[9]);
      EXPECT_FALSE(Shown(gift->closeBtn));
      EXPECT_EQ(gift->rewardFoodRoot->ChildCount(), 0u);  // the bought food's model has gone
      Seconds(1.5f);
      EXPECT_EQ(State(), FoodGiftPage::kVideoObtain);
      ASSERT_EQ(gift->rewardFoodRoot->ChildCount(), 1u);
      Seconds(1.0f);
    } else {
      EXPECT_FALSE(gift->videoBtn->Interactable());
      TapButton(gift->videoBtn);  // nothing more is offered
      EXPECT_EQ(ads->shown.size(), shownBefore + 1);
    }
    EXPECT_EQ(Events("consume_coin"), 1u);
    ASSERT_TRUE(Shown(gift->closeBtn));
    TapButton(gift->closeBtn);
    EXPECT_FALSE(gift->IsOpen());
    EXPECT_TRUE(food->IsOpen());
    DragFoodPageAway();
    // Again for the second round, from a fresh profile state.
    User().SetUnlockFoodTimeInFoodPage(0);
  }
}

TEST_F(FoodGiftPageTest, ATapOnTheVideoButtonWithoutAVideoReadyOnlyClicks) {
  OwnAllBut({5, 9});
  User().SetMoneyCount(150);
  ads->rewardReady = true;
  Buy();
  Seconds(3.0f);
  ASSERT_TRUE(Shown(gift->videoBtn));
  ads->rewardReady = false;
  ff::AudioSystem::Instance().ClearPlayLog();
  TapButton(gift->videoBtn);
  EXPECT_TRUE(ads->shown.empty());
  EXPECT_EQ(Plays("button"), 1u);
  EXPECT_TRUE(gift->videoBtn->Interactable());
  EXPECT_FALSE(Owns(9));
  EXPECT_EQ(User().MoneyCount(), 0);
}

TEST_F(FoodGiftPageTest, WithNothingOnSaleThePageStaysShutAndNothingIsPaid) {
  OwnAllBut({});
  User().SetMoneyCount(500);
  OpenFoodPage();
  TapNode(Find("ObtainFoodBtn"));
  gift->Open();  // also when asked directly
  EXPECT_FALSE(gift->IsOpen());
  EXPECT_EQ(User().MoneyCount(), 500);
  EXPECT_EQ(User().UnlockFoodTimeInFoodPage(), 0);
}

TEST_F(FoodGiftPageTest, TheBoardAndHudStayLockedUnderThePageAndWorkAgainOnceBothPagesHaveGone) {
  User().SetMoneyCount(300);
  Buy();
  Seconds(3.0f);
  EXPECT_EQ(Board().LockCnt(), 1);  // the collection's, the gift page adds none
  FoodController* piece = Board().Level().FoodList().at(1);
  Swipe(piece->GetNode().Position(), {1, 0});
  EXPECT_EQ(Board().MovesMade(), 0);
  TapNode(Find("SettingBtn"));  // under the gift page's backdrop
  Seconds(0.6f);
  EXPECT_FALSE(PageManager::Instance()->settingPage->IsOpen());
  EXPECT_TRUE(gift->IsOpen());
  TapButton(gift->closeBtn);
  EXPECT_EQ(Board().LockCnt(), 1);
  DragFoodPageAway();
  ASSERT_FALSE(food->IsOpen());
  EXPECT_EQ(Board().LockCnt(), 0);
  Swipe(piece->GetNode().Position(), {1, 0});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Board().MovesMade(), 1);
}

TEST_F(FoodGiftPageTest, TheBackKeyClosesThePageOnlyOnceItsCloseButtonIsThere) {
  User().SetMoneyCount(300);
  Buy();
  Platform().KeyPress(ff::KeyCode::Escape);
  app->RunFrames(1);
  EXPECT_TRUE(gift->IsOpen());
  Seconds(3.0f);
  Platform().KeyPress(ff::KeyCode::Escape);
  app->RunFrames(1);
  EXPECT_FALSE(gift->IsOpen());
  EXPECT_TRUE(food->IsOpen());
}

// The page's states come one after another: during a reveal nothing of the prize shows
// and no button takes a tap, whatever the page showed when it was last closed (by its
// button while the offer still popped in, or by the back key).
TEST_F(FoodGiftPageTest, EveryStepShowsAndTakesOnlyItsOwnButtons) {
  OwnAllBut({3, 5, 7, 9, 10, 11});
  User().SetMoneyCount(5000);
  ads->rewardReady = true;
  auto shown = [this](const char* name) { return gift->content->FindInDescendants(name)->ActiveInHierarchy(); };
  // What a tap at each button's place does now, tried on both: "video", "close" or "".
  auto tapThrough = [this]() -> std::string {
    const size_t videos = ads->shown.size();
    const ff::Vec2 video = ScreenCentre(&gift->videoBtn->GetNode()), close = ScreenCentre(&gift->closeBtn->GetNode());
    std::string took;
    Tap(video);
    if (ads->shown.size() > videos) took += "video";
    if (!gift->IsOpen()) return took + "close";
    Tap(close);
    if (!gift->IsOpen()) took += "close";
    return took;
  };
  // Game time since the last purchase's tap.
  double bought = 0;
  auto since = [&] { return app->GetClock().Time() - bought; };
  auto purchase = [&] {
    bought = app->GetClock().Time();
    TapNode(Find("ObtainFoodBtn"));
  };
  // The reveal of a purchase: the box alone for 1.5 s, nothing of the prize, no tap taken.
  auto reveal = [&](const char* after) {
    SCOPED_TRACE(after);
    while (since() < 1.4) {
      for (const char* part : {"Title", "Name", "VideoBtn", "CloseBtn"})
        EXPECT_FALSE(shown(part)) << part << " at " << since();
      EXPECT_EQ(tapThrough(), "") << since();
      if (HasFailure()) return;  // one report, not one a frame
    }
  };
  auto until = [&](double t) { app->RunUntil([&] { return since() >= t; }, 300); };

  OpenFoodPage();
  purchase();
  reveal("the first purchase");
  until(2.6);  // the offer is up, the way out still pops in
  ASSERT_EQ(State(), FoodGiftPage::kObtain);
  TapButton(gift->closeBtn);
  ASSERT_FALSE(gift->IsOpen());
  purchase();
  reveal("a purchase after a close while the way out popped in");
  until(3.0);
  EXPECT_TRUE(shown("Title") && shown("VideoBtn") && shown("CloseBtn"));
  TapButton(gift->videoBtn);  // watching: only the way out
  ASSERT_EQ(ads->shown.size(), 1u);
  EXPECT_FALSE(gift->videoBtn->Interactable());
  EXPECT_TRUE(gift->closeBtn->Interactable());
  bought = app->GetClock().Time();
  ads->Watched();
  reveal("the video's food");
  until(2.0);
  EXPECT_EQ(State(), FoodGiftPage::kVideoObtain);
  EXPECT_TRUE(gift->closeBtn->Interactable());
  EXPECT_FALSE(gift->videoBtn->GetNode().ActiveInHierarchy());
  Platform().KeyPress(ff::KeyCode::Escape);
  app->RunFrames(1);
  ASSERT_FALSE(gift->IsOpen());
  purchase();
  reveal("a purchase after the back key");

  // Closed while the video is up: its food is still given, and the page stays shut.
  until(3.0);
  TapButton(gift->videoBtn);
  const int32_t offered = gift->rewardFoodIdx;
  TapButton(gift->closeBtn);
  ASSERT_FALSE(gift->IsOpen());
  ads->Watched();
  app->RunFrames(1);
  EXPECT_TRUE(Owns(offered));
  EXPECT_FALSE(gift->IsOpen());
  purchase();
  reveal("a purchase after a close under the video");
}

// The profile lives on disk; the purchase runs in a child process of this test binary,
// which is killed during the box or ends normally, and a further child opens the same
// profile and finds the food owned and the price paid once.
constexpr const char* kProfileEnv = "FF_GIFT_RESTART_PROFILE";
constexpr const char* kModeEnv = "FF_GIFT_RESTART_MODE";

struct FoodGiftRestartTest : FoodGiftPageTest {
  std::optional<TempDir> temp;
  std::string dir;
  void OpenProfile() override {
    if (const char* d = std::getenv(kProfileEnv)) {
      dir = d;
    } else {
      temp.emplace("gift-restart");
      dir = temp->path.string();
    }
    ff::Prefs::Default().Open(dir + "/prefs.db");
    ApplicationModel::LoadSettings();
  }
  int Child(const std::string& mode) const {
    const std::string cmd = std::string(kProfileEnv) + "='" + dir + "' " + kModeEnv + "=" + mode + " /proc/" +
                            std::to_string(::getpid()) + "/exe --gtest_filter=FoodGiftRestartTest.* >/dev/null 2>&1";
    return std::system(cmd.c_str());
  }
};

TEST_F(FoodGiftRestartTest, ABoughtFoodIsOwnedAndPaidOnceAfterARestartAlsoWhenKilledDuringTheBox) {
  if (const char* mode = std::getenv(kModeEnv)) {
    const std::string m = mode;
    if (m == "check") {
      EXPECT_EQ(User().MoneyCount(), 150);
      EXPECT_EQ(User().UnlockFoodTimeInFoodPage(), 1);
      EXPECT_EQ(User().UnlockFoodInFoodPageCostMoney(), 175);
      EXPECT_EQ(User().UnlockFoodList().size(), 6u);  // the five first foods and the bought one
      return;
    }
    User().SetMoneyCount(300);
    Buy();
    ASSERT_TRUE(gift->IsOpen());
    Seconds(0.5f);
    if (m == "kill") std::raise(SIGKILL);  // as a task killer would, in the middle of the box
    Seconds(3.0f);
    TapButton(gift->closeBtn);
    return;
  }
  for (const char* end : {"kill", "finish"}) {
    SCOPED_TRACE(end);
    ff::Prefs::Default().DeleteAll();
    const int bought = Child(end);
    if (std::string(end) == "kill")
      EXPECT_TRUE(WIFSIGNALED(bought) || (WIFEXITED(bought) && WEXITSTATUS(bought) == 128 + SIGKILL)) << bought;
    else
      EXPECT_TRUE(WIFEXITED(bought) && WEXITSTATUS(bought) == 0) << bought;
    const int checked = Child("check");
    EXPECT_TRUE(WIFEXITED(checked) && WEXITSTATUS(checked) == 0) << "the second run failed: " << checked;
  }
}

}  // namespace
