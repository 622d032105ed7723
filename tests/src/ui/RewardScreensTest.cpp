#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "board/FoodController.h"
#include "model/GameEventManager.h"
#include "model/PendingCoins.h"
#include "presentation/food/FoodModel.h"
#include "model/RewardSchedule.h"
#include "support/GameSceneFixture.h"
#include "tween/TweenManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/game/GamePassPage.h"
#include "ui/game/GamePassPageFoodReward.h"
#include "ui/game/GamePassPageFoodSchedule.h"
#include "ui/pages/GameKeyRewardPage.h"
#include "ui/pages/GameSurpriseGiftPage.h"
#include "ui/pages/KeyRewardBoxController.h"
#include "ui/pages/PageManager.h"

namespace {

// The game scene with its reward screens, a player with every food of the catalogue but
// the cover locked, and the screens reached the way the game reaches them.
struct RewardScreensTest : GameSceneFixture {
  PageManager* pm = nullptr;
  GamePassPage* pass = nullptr;
  GameKeyRewardPage* room = nullptr;
  GameSurpriseGiftPage* gift = nullptr;

  void SetUp() override {
    GameSceneFixture::SetUp();
    ASSERT_TRUE(Settle());
    pm = PageManager::Instance();
    pass = pm->gamePassPage;
    room = pm->keyRewardPage;
    gift = pm->surpriseGiftPage;
    ASSERT_TRUE(pass && room && gift && pm->flyCoin);
    analytics.events.clear();
  }
  UserDataModel& User() { return ApplicationModel::User(); }
  RewardSchedule& Schedule() { return *User().rewardFoodSchedule; }
  size_t Events(const std::string& name, const std::string& nameAttr = "") {
    size_t n = 0;
    for (const auto& e : analytics.events)
      n += e.name == name && (nameAttr.empty() || (e.Find("name") && e.Find("name")->text == nameAttr));
    return n;
  }
  void Own(const std::vector<int32_t>& foods) {
    std::vector<int32_t> owned = foods;
    User().SetUnlockFoodList(owned);
  }
  // Every food owned but these.
  void OwnAllBut(const std::vector<int32_t>& locked) {
    std::vector<int32_t> owned;
    for (int32_t i = 0; static_cast<size_t>(i) < ApplicationModel::foodList.size(); ++i)
      if (std::find(locked.begin(), locked.end(), i) == locked.end()) owned.push_back(i);
    Own(owned);
  }
  bool Pulsing(ff::Button* b) { return b->GetNode().ActiveInHierarchy() && ff::Tweens().IsTweening(&b->GetNode()); }
  void TapButton(ff::Button* b) { TapNode(&b->GetNode()); }
};

TEST_F(RewardScreensTest, LevelCompletePaysThirtyToThirtyNineOnceThroughTheCoinFlightAndStartsTheNextLevel) {
  const std::function<void()> next = pass->startNextLevel;  // the scene's: the next level
  std::map<int, int> seen;
  for (int i = 0; i < 60; ++i) {
    pass->startNextLevel = {};
    pass->Open();
    seen[pass->rewardMoneyCount]++;
    EXPECT_EQ(pass->rewardMoneyText->GetText(), "+" + std::to_string(pass->rewardMoneyCount));
    pass->Close();
  }
  EXPECT_GE(seen.begin()->first, 30);
  EXPECT_LE(seen.rbegin()->first, 39);
  EXPECT_GT(seen.size(), 5u);

  pass->startNextLevel = next;
  const auto starts = GameEventManager::OnGameStartEvent.Count();
  static int started = 0;
  started = 0;
  const auto onStart = GameStartEvent::Of(+[](int32_t) { ++started; });
  GameEventManager::OnGameStartEvent.Subscribe(onStart);
  ASSERT_EQ(GameEventManager::OnGameStartEvent.Count(), starts + 1);
  User().SetMoneyCount(100);
  pass->Open();
  Seconds(1);
  const int32_t reward = pass->rewardMoneyCount;
  TapButton(pass->collectMoneyBtn);
  TapButton(pass->collectMoneyBtn);  // a second press while the coins fly does nothing
  EXPECT_EQ(User().MoneyCount(), 100) << "paid only when the coins land";
  Seconds(2.5f);
  EXPECT_EQ(User().MoneyCount(), 100 + reward);
  EXPECT_EQ(pass->titleMoney->GetText(), std::to_string(100 + reward));
  EXPECT_EQ(Events("obtain_coin"), 1u);
  EXPECT_FALSE(pass->content->ActiveSelf());
  EXPECT_EQ(started, 1) << "collecting started a level";
  GameEventManager::OnGameStartEvent.Unsubscribe(onStart);
  EXPECT_EQ(PendingCoins::Open("game"), 0);
}

TEST_F(RewardScreensTest, ExactlyOneButtonPulses) {
  pass->openFoodPage = [] {};  // a food collection to open
  struct Case {
    const char* what;
    int coinsFromPrice;
    bool allOwned;
    bool foodPulses;
  };
  const Case cases[] = {{"price reached", 0, false, true},
                        {"one coin short", -1, false, false},
                        {"nothing left to buy", 500, true, false}};
  for (const Case& c : cases) {
    if (c.allOwned) OwnAllBut({12, 14, 15, 22, 26, 35});
    User().SetMoneyCount(User().UnlockFoodInFoodPageCostMoney() + c.coinsFromPrice);
    pass->startNextLevel = {};
    pass->Open();
    Seconds(1);
    EXPECT_EQ(Pulsing(pass->openFoodPageBtn), c.foodPulses) << c.what;
    EXPECT_EQ(pass->openFoodPageBtn->GetNode().ActiveSelf(), c.foodPulses) << c.what;
    EXPECT_EQ(Pulsing(pass->collectMoneyBtn), !c.foodPulses) << c.what;
    pass->Close();
  }
}

TEST_F(RewardScreensTest, ScheduleProgressIsStoredFirstAndCountsUpTwoAFrame) {
  Schedule().SetRewardFoodIndex(12);
  Schedule().SetCurrentSchedule(0);
  Schedule().SetCurrentScheduleIdx(0);
  pass->startNextLevel = {};
  pass->Open();
  EXPECT_EQ(Schedule().CurrentSchedule(), 0);
  // The bar pops in for 0.3 s, then the advance starts.
  std::vector<std::string> shown;
  for (int f = 0; f < 40; ++f) {
    app->RunFrames(1);
    const std::string t = pass->foodSchedule->percentText->GetText();
    if (Schedule().CurrentSchedule() == 25 && (shown.empty() || shown.back() != t)) shown.push_back(t);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"2%", "4%", "6%", "8%", "10%", "12%", "14%", "16%", "18%", "20%", "22%",
                                             "24%", "25%"}));
  EXPECT_FLOAT_EQ(pass->foodSchedule->procressImage->FillAmount(), 0.25f);
  EXPECT_FALSE(pass->foodSchedule->foodReward->content->ActiveSelf());
}

TEST_F(RewardScreensTest, AFullScheduleOpensTheOfferAfterTheBarAndAgainWhenLeftAtHundred) {
  for (int stored : {90, 100}) {
    Schedule().SetRewardFoodIndex(14);
    Schedule().SetCurrentSchedule(stored);
    Schedule().SetCurrentScheduleIdx(1);  // +15
    GamePassPageFoodReward* offer = pass->foodSchedule->foodReward;
    pass->startNextLevel = {};
    pass->Open();
    Seconds(0.3f);
    app->RunFrames(2);
    EXPECT_EQ(Schedule().CurrentSchedule(), 100) << stored;
    EXPECT_FALSE(offer->content->ActiveSelf()) << "the bar fills for 0.3 s first";
    Seconds(0.35f);
    EXPECT_EQ(pass->foodSchedule->percentText->GetText(), "100%");
    ASSERT_TRUE(offer->content->ActiveSelf()) << stored;
    EXPECT_EQ(offer->foodNameText->GetText(), ApplicationModel::foodList[14]);
    if (stored == 90) {
      offer->Close();  // as if the game had been left with the offer up: the next open shows 100 % again
      Schedule().SetCurrentSchedule(100);
      Schedule().SetRewardFoodIndex(14);
    } else {
      offer->Close();
    }
    pass->Close();
  }
}

TEST_F(RewardScreensTest, TheOfferUnlocksForAWatchedVideoAndMovesTheScheduleOnEitherWay) {
  GamePassPageFoodReward* offer = pass->foodSchedule->foodReward;
  struct Case {
    bool watched;
  };
  for (Case c : {Case{true}, Case{false}}) {
    analytics.events.clear();
    Schedule().SetRewardFoodIndex(c.watched ? 15 : 22);
    Schedule().SetCurrentSchedule(100);
    const int32_t food = Schedule().RewardFoodIndex();
    ads->rewardReady = false;
    pass->startNextLevel = {};
    pass->Open();
    Seconds(0.8f);
    ASSERT_TRUE(offer->content->ActiveSelf());
    EXPECT_TRUE(offer->loadingRewardAd->ActiveSelf()) << "no video yet";
    EXPECT_FLOAT_EQ(offer->noThanksText->Alpha(), 0);
    TapButton(offer->obtainBtn);  // not ready: nothing happens
    EXPECT_TRUE(ads->shown.empty());
    ads->rewardReady = true;
    Seconds(0.6f);
    EXPECT_FALSE(offer->loadingRewardAd->ActiveSelf());
    Seconds(2.0f);
    EXPECT_FLOAT_EQ(offer->noThanksText->Alpha(), 0) << "invisible for the first 3 s";
    Seconds(0.8f);
    EXPECT_FLOAT_EQ(offer->noThanksText->Alpha(), 1) << "fully visible at 3.5 s";
    TapButton(offer->obtainBtn);
    ASSERT_EQ(ads->shown.size(), 1u);
    c.watched ? ads->Watched() : ads->Skipped();
    app->RunFrames(2);
    const auto& owned = User().UnlockFoodList();
    EXPECT_EQ(std::find(owned.begin(), owned.end(), food) != owned.end(), c.watched);
    EXPECT_FALSE(offer->content->ActiveSelf());
    EXPECT_EQ(Schedule().CurrentSchedule(), 0);
    EXPECT_EQ(Events("game_video_button_click", "car_reward"), 1u);
    if (c.watched) EXPECT_FALSE(pass->foodSchedule->rewardFood->Model()->Locked()) << "the panel shows it unlocked";
    ads->shown.clear();
    pass->Close();
  }
}

}  // namespace
