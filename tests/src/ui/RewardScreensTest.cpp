/*
 * Plays through the reward screens inside the game scene: the level-complete payout, the food
 * schedule with its offer, the key chests, the surprise gift, and a reward interrupted by a kill.
 * The tests set the user's data and the static ApplicationModel counters, open a page, run frames,
 * tap buttons and let the `ads` object report a video as watched or skipped. Closing one page can
 * open the next, so the order of closing matters, and an empty startNextLevel keeps a closing page
 * from starting a level through it. The last suite runs this same binary again as child processes
 * that share a profile on disk.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "board/FoodController.h"
#include "model/Texts.h"
#include "model/GameEventManager.h"
#include "model/PendingCoins.h"
#include "presentation/food/FoodModel.h"
#include "model/RewardSchedule.h"
#include "scene/Scene.h"
#include "support/GameSceneFixture.h"
#include "support/TempDir.h"
#include "tween/TweenManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/game/GamePassPage.h"
#include "ui/game/GamePassPageFoodReward.h"
#include "ui/game/GamePassPageFoodSchedule.h"
#include "ui/pages/FoodPage.h"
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
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use these
    // pointers without checking them again.
    ASSERT_TRUE(pass && room && gift && pm->flyCoin);
    // Events logged while the scene started are dropped, so later counts cover only what the test
    // does.
    analytics.events.clear();
  }
  UserDataModel& User() { return ApplicationModel::User(); }
  RewardSchedule& Schedule() { return *User().rewardFoodSchedule; }
  // Counts the logged events called `name`. A non-empty `nameAttr` also asks for an attribute
  // "name" with that text, and an event without the attribute is then not counted.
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
  // The pulse is recognised by a running tween on the button's node; a tween on a hidden button
  // does not count.
  bool Pulsing(ff::Button* b) { return b->GetNode().ActiveInHierarchy() && ff::Tweens().IsTweening(&b->GetNode()); }
  void TapButton(ff::Button* b) { TapNode(&b->GetNode()); }
};

TEST_F(RewardScreensTest, LevelCompletePaysThirtyToThirtyNineOnceThroughTheCoinFlightAndStartsTheNextLevel) {
  const std::function<void()> next = pass->startNextLevel;  // the scene's: the next level
  std::map<int, int> seen;
  // Sixty opens sample the drawn reward. Both bounds are checked, and more than five of the ten
  // possible amounts must turn up, which a constant reward would fail.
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
  // The unary plus turns the lambda into a plain function pointer, which allows no captures, so
  // the counter is static. It is set to 0 separately because a static keeps its value if the test
  // is repeated in one process.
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
  // The event is static and outlives this test, so the handler is removed again.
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
  // Money is set relative to the current price: 0 just affords the next food and -1 is one coin
  // short. The last case has 500 coins to spare, so only the lack of anything to buy can hide the
  // food button. It comes last because the owned foods are not taken back between cases.
  for (const Case& c : cases) {
    // The six foods left locked are reward foods, which are never on sale.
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
    // A text is recorded only once the stored value is 25, and only when it changes. The list
    // therefore proves that storing comes before counting, and shows steps of two up to 24 with a
    // last step of one to land on 25.
    if (Schedule().CurrentSchedule() == 25 && (shown.empty() || shown.back() != t)) shown.push_back(t);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"2%", "4%", "6%", "8%", "10%", "12%", "14%", "16%", "18%", "20%", "22%",
                                             "24%", "25%"}));
  EXPECT_FLOAT_EQ(pass->foodSchedule->procressImage->FillAmount(), 0.25f);
  EXPECT_FALSE(pass->foodSchedule->foodReward->content->ActiveSelf());
}

TEST_F(RewardScreensTest, AFullScheduleOpensTheOfferAfterTheBarAndAgainWhenLeftAtHundred) {
  // 90 + 15 would be 105, but the schedule stops at 100. A stored 100 has nothing left to gain and
  // must still bring the offer up again.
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
    // Each case uses its own food, so the unlock from the watched video cannot affect the
    // ownership check of the skipped one.
    Schedule().SetRewardFoodIndex(c.watched ? 15 : 22);
    Schedule().SetCurrentSchedule(100);
    // Read before the offer is answered, so the check below does not depend on where the schedule
    // moves next.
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
    // The offer comes up about 0.6 s after the page opens. The waits so far put it near 2.8 s of
    // its own time, still before the text appears, and the next 0.8 s take it past 3.5 s.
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
    // The count is 1 for a watched and a skipped video alike, and the tap made while no video was
    // ready is not in it.
    EXPECT_EQ(Events("game_video_button_click", "car_reward"), 1u);
    if (c.watched) {
      EXPECT_FALSE(pass->foodSchedule->rewardFood->Model()->Locked()) << "the panel shows it unlocked";
    }
    ads->shown.clear();
    pass->Close();
  }
}

TEST_F(RewardScreensTest, ChestCoinsFollowTheirDrawAndTheFoodChestHidesTheFirstCandidate) {
  // These are the two ends of each band of draws from 0 to 99: 41 draws give 50 coins, 40 give 80,
  // 15 give 100 and 4 give 200.
  const std::pair<int, int> draws[] = {{0, 50}, {40, 50}, {41, 80}, {80, 80}, {81, 100}, {95, 100}, {96, 200}, {99, 200}};
  for (auto [g, coins] : draws) EXPECT_EQ(GameKeyRewardPage::ChestCoins(g), coins) << g;

  OwnAllBut({3, 8, 12, 14, 15, 22, 26, 35});  // lockable: [3, 8]
  std::map<int32_t, int> prizes;
  // Each visit has nine chests, one of them with food, so 40 visits yield 40 x 8 = 320 coin
  // prizes.
  for (int visit = 0; visit < 40; ++visit) {
    User().SetKeyCount(3);
    room->Open();
    EXPECT_EQ(room->rewardFoodIndex, 3);
    int foodChests = 0;
    for (KeyRewardBoxController* b : room->boxControllerList) {
      foodChests += b->isFood;
      if (b->isFood) EXPECT_EQ(b->moneyNumber, 0);
      else prizes[b->moneyNumber]++;
    }
    EXPECT_EQ(foodChests, 1);
    room->Close();
    // Leaving the room can open the level-complete page, so that is closed as well before the next
    // visit.
    pass->startNextLevel = {};
    pass->Close();
  }
  // 320 coin chests: about 41 % 50, 40 % 80, 15 % 100, 4 % 200.
  EXPECT_EQ(prizes.size(), 4u);
  // The margins are about three standard deviations or more. For a share of 0.41 over 320
  // independent draws one deviation is about 0.027, so 0.09 leaves room for chance.
  EXPECT_NEAR(prizes[50] / 320.0, 0.41, 0.09);
  EXPECT_NEAR(prizes[80] / 320.0, 0.40, 0.09);
  EXPECT_NEAR(prizes[100] / 320.0, 0.15, 0.06);

  OwnAllBut({12, 14, 15, 22, 26, 35});  // nothing on sale: one 200-coin chest, the coin banner
  User().SetKeyCount(3);
  room->Open();
  EXPECT_TRUE(room->bestMoneyRoot->ActiveSelf());
  EXPECT_EQ(room->bestMoneyNumber->GetText(), "+100");
  EXPECT_EQ(std::count_if(room->boxControllerList.begin(), room->boxControllerList.end(),
                          [](auto* b) { return b->isFood; }),
            0);
  // At least one and not exactly one, because the other chests may draw 200 by themselves.
  EXPECT_GE(std::count_if(room->boxControllerList.begin(), room->boxControllerList.end(),
                          [](auto* b) { return b->moneyNumber == 200; }),
            1);
}

TEST_F(RewardScreensTest, ThreeKeysOpenThreeChestsTwoVideosSixMoreThenTheRoomEnds) {
  OwnAllBut({5, 12, 14, 15, 22, 26, 35});
  User().SetMoneyCount(0);
  User().SetKeyCount(3);
  ads->rewardReady = true;
  // With the countdown above 0 no gift is due, so leaving the room must lead straight to the
  // level-complete page.
  ApplicationModel::showSurpriseGiftLastPassLevelCnt = 3;
  room->Open();
  Seconds(0.6f);
  int32_t expected = 0;
  size_t next = 0;
  // Opens the next chest in list order and waits until its reward is settled, so the balance can
  // be compared after every chest. Food leaves `expected` as it was. A failed ASSERT in here
  // leaves only the lambda, not the whole test.
  auto openNext = [&] {
    KeyRewardBoxController* b = room->boxControllerList[next++];
    TapNode(b->box);
    EXPECT_TRUE(b->isClicked);
    TapNode(b->box);  // an opened chest takes no second tap
    if (b->isFood) {
      Seconds(1.4f);
      ASSERT_TRUE(room->rewardFoodPop->ActiveSelf());
      const auto& owned = User().UnlockFoodList();
      EXPECT_NE(std::find(owned.begin(), owned.end(), 5), owned.end()) << "owned as soon as it shows";
      EXPECT_EQ(room->rewardFoodName->GetText(), Texts::Get("food." + ApplicationModel::foodList[5]));
      TapButton(room->rewardFoodPopOkBtn);
    } else {
      expected += b->moneyNumber;
      Seconds(1.2f + 2.0f);
    }
    EXPECT_EQ(User().MoneyCount(), expected);
  };
  // The first round spends the three keys the player came with and the other two spend those
  // earned by a video, which makes nine chests in all.
  for (int video = 0; video < 3; ++video) {
    for (int k = 0; k < 3; ++k) openNext();
    EXPECT_EQ(User().KeyCount(), 0);
    Seconds(1.2f);
    if (video < 2) {
      ASSERT_TRUE(room->obtainButton->GetNode().ActiveSelf()) << video;
      EXPECT_FALSE(room->noThranksButton->Interactable()) << "the decline waits 2 s";
      Seconds(2.1f);
      EXPECT_TRUE(room->noThranksButton->Interactable());
      TapButton(room->obtainButton);
      ads->Watched();
      app->RunFrames(2);
      EXPECT_EQ(User().KeyCount(), 3);
      Seconds(1.2f);
    } else {
      EXPECT_FALSE(room->obtainButton->GetNode().ActiveSelf()) << "no third offer";
      ASSERT_TRUE(room->nextButton->GetNode().ActiveSelf());
    }
  }
  EXPECT_EQ(Events("game_video_button_click", "chest_reward"), 2u);
  // Nine chests were opened and one of them held food, which leaves eight coin payouts.
  EXPECT_EQ(Events("obtain_coin"), 8u);
  TapButton(room->nextButton);
  EXPECT_FALSE(room->content->ActiveSelf());
  EXPECT_TRUE(pass->content->ActiveSelf()) << "countdown above 0: the level-complete screen, video or not";
}

TEST_F(RewardScreensTest, AWinLeadsToExactlyOneScreen) {
  struct Case {
    const char* what;
    int keys;
    int countdown;
    bool video;
    const char* opens;
  };
  // The first row also has a countdown of 0 and a video ready, yet the key room comes first. A
  // countdown of 1 is already due here because the win itself passes a level; further down, where
  // the room is opened without a win, it is set to 0.
  const Case cases[] = {{"three keys", 3, 0, true, "room"},
                        {"gift due with a video", 2, 1, true, "gift"},
                        {"gift due, no video", 2, 1, false, "pass"},
                        {"gift not due", 0, 3, true, "pass"}};
  for (const Case& c : cases) {
    User().SetKeyCount(c.keys);
    ApplicationModel::showSurpriseGiftLastPassLevelCnt = c.countdown;
    ads->rewardReady = c.video;
    Board().GamePassOption();  // the end of the win: keys credited, level passed
    app->RunFrames(1);
    const std::string opened = room->content->ActiveSelf() ? "room" : gift->content->ActiveSelf() ? "gift"
                               : pass->content->ActiveSelf()                                   ? "pass"
                                                                                               : "none";
    EXPECT_EQ(opened, c.opens) << c.what;
    // The order matters: closing the room can open the gift, and closing the gift opens the
    // level-complete page. Closing them the other way round could leave a page open for the next
    // case.
    room->Close();
    gift->Close();
    pass->startNextLevel = {};
    pass->Close();
  }
  // Leaving the room with the gift due and a video ready opens the gift, then the screen.
  User().SetKeyCount(3);
  ApplicationModel::showSurpriseGiftLastPassLevelCnt = 0;
  ads->rewardReady = true;
  room->Open();
  room->Close();
  EXPECT_TRUE(gift->content->ActiveSelf());
  gift->Close();
  EXPECT_TRUE(pass->content->ActiveSelf());
}

TEST_F(RewardScreensTest, TheGiftIntervalShrinksToFourAndTheFirstGiftIsAFood) {
  ApplicationModel::showSurpriseGiftPassLevelCnt = 6;
  ads->rewardReady = true;
  std::vector<int> intervals;
  for (int i = 0; i < 3; ++i) {
    gift->Open();
    Seconds(1.2f);
    TapButton(gift->videoBtn);
    ASSERT_EQ(ads->shown.size(), 1u);
    // Only the first video is watched. The skipped ones still shorten the interval and refill the
    // countdown, and their gift closes without a claim.
    i == 0 ? ads->Watched() : ads->Skipped();
    app->RunFrames(2);
    intervals.push_back(ApplicationModel::showSurpriseGiftPassLevelCnt);
    EXPECT_EQ(ApplicationModel::showSurpriseGiftLastPassLevelCnt, ApplicationModel::showSurpriseGiftPassLevelCnt);
    if (i == 0) {
      EXPECT_EQ(gift->rewardType, GameSurpriseGiftPage::RewardSurpriseGiftType::FOOD);
      EXPECT_TRUE(User().OpenedSurpriseGiftBox());
      Seconds(3);
      const int32_t food = gift->rewardFoodIdx;
      EXPECT_TRUE(gift->foodNameText->GetNode().ActiveInHierarchy());
      EXPECT_EQ(gift->foodNameText->GetText(), Texts::Get("food." + ApplicationModel::foodList[food]));
      TapButton(gift->claimBtn);
      const auto& owned = User().UnlockFoodList();
      EXPECT_NE(std::find(owned.begin(), owned.end(), food), owned.end());
    }
    EXPECT_FALSE(gift->content->ActiveSelf());
    EXPECT_TRUE(pass->content->ActiveSelf());
    pass->startNextLevel = {};
    pass->Close();
    ads->shown.clear();
  }
  // Starting from 6, the interval drops by one for each gift and stays at 4: 5, 4, then 4 again.
  EXPECT_EQ(intervals, (std::vector<int>{5, 4, 4}));
  EXPECT_EQ(Events("game_video_button_click", "surprise_gift"), 3u);

  // The columns are: flag already set, a food on sale, the draw, food expected. With the flag set,
  // 80 still means coins and 81 means food. With nothing on sale even 99 gives coins, and while
  // the flag is unset a food on sale wins at a draw of 0.
  const std::tuple<bool, bool, int, bool> draws[] = {
      {true, true, 80, false}, {true, true, 81, true}, {true, false, 99, false}, {false, true, 0, true},
      {false, false, 0, false}};
  for (auto [opened, onSale, g, food] : draws) EXPECT_EQ(GameSurpriseGiftPage::DrawsFood(opened, onSale, g), food) << g;
}

TEST_F(RewardScreensTest, ACoinGiftFliesOneHundredFiftyCoinsAndWithNoFoodOnSaleTheFlagStays) {
  OwnAllBut({12, 14, 15, 22, 26, 35});
  User().SetMoneyCount(10);
  ads->rewardReady = true;
  gift->Open();
  Seconds(1.2f);
  TapButton(gift->videoBtn);
  ads->Watched();
  Seconds(3);
  EXPECT_EQ(gift->rewardType, GameSurpriseGiftPage::RewardSurpriseGiftType::MONEY);
  // A coin gift does not use up the first food gift, so the flag remains unset.
  EXPECT_FALSE(User().OpenedSurpriseGiftBox());
  TapButton(gift->claimBtn);
  // Claiming only starts the flight. The balance is still 10 right after the tap and becomes 10 +
  // 150 = 160 within the next 2.5 s.
  EXPECT_EQ(User().MoneyCount(), 10);
  Seconds(2.5f);
  EXPECT_EQ(User().MoneyCount(), 160);
  EXPECT_EQ(gift->titleMoneyText->GetText(), "160");
  EXPECT_FALSE(gift->content->ActiveSelf());
  EXPECT_TRUE(pass->content->ActiveSelf());
}

// A reward cut short: the run is a child process of this test binary on a profile on
// disk, killed (as a task killer would) at a moment of the reward; two further children
// start on the same profile and find the reward paid, once.
constexpr const char* kRestartProfileEnv = "FF_REWARD_RESTART_PROFILE";
// Names the run a child has to play or, with "check_" in front, the outcome it has to verify. The
// parent runs without it.
constexpr const char* kRestartCaseEnv = "FF_REWARD_RESTART_CASE";

struct RewardRestartTest : RewardScreensTest {
  // Filled only in the parent. A child takes the directory from the environment and does not own
  // it, as later children still need it.
  std::optional<TempDir> temp;
  std::string dir;
  void OpenProfile() override {
    if (const char* d = std::getenv(kRestartProfileEnv)) {
      dir = d;
    } else {
      temp.emplace("reward-restart");
      dir = temp->path.string();
    }
    ff::Prefs::Default().Open(dir + "/prefs.db");
    ApplicationModel::LoadSettings();
  }
  // Runs this suite again in a new process and returns the raw wait status. The path uses the
  // parent's pid because "/proc/self" would be resolved inside the command that std::system
  // starts, not in this process. The output is thrown away, so the status is all the parent
  // learns.
  int Child(const std::string& which) const {
    const std::string cmd = std::string(kRestartProfileEnv) + "='" + dir + "' " + kRestartCaseEnv + "=" + which +
                            " /proc/" + std::to_string(::getpid()) +
                            "/exe --gtest_filter=RewardRestartTest.* >/dev/null 2>&1";
    return std::system(cmd.c_str());
  }
  bool Owns(int32_t food) {
    const auto& owned = User().UnlockFoodList();
    return std::find(owned.begin(), owned.end(), food) != owned.end();
  }
  // The surprise gift watched to the end: its prize is drawn.
  void WatchGift() {
    gift->Open();
    Seconds(1.2f);
    TapButton(gift->videoBtn);
    ads->Watched();
    app->RunFrames(2);
  }
};

struct RestartCase {
  const char* name;
  std::vector<int32_t> onSale;  // foods not owned (reward foods are never on sale)
  // It must return normally, since the kill is raised by the test after the call.
  void (*play)(RewardRestartTest&);  // ends where the kill comes
  int32_t coins;                     // the balance after the restart (10 before)
  int32_t food;                      // a food owned after the restart, -1: none
  bool flag;                         // the first food gift's stored flag
};

// Where each run is cut short.
void GiftFoodWhileTheBoxOpens(RewardRestartTest& t) {
  t.WatchGift();
  t.Seconds(1);
}
void GiftCoinsBeforeClaim(RewardRestartTest& t) {
  t.WatchGift();
  // By now the prize is on show, but the claim button has not been tapped.
  t.Seconds(3);
}
void GiftCoinsInFlight(RewardRestartTest& t) {
  GiftCoinsBeforeClaim(t);
  t.TapButton(t.gift->claimBtn);
  // This stops inside the 2.5 s that the coin gift test allows for the flight.
  t.Seconds(0.5f);
}
void FoodPageVideoCoinsInFlight(RewardRestartTest& t) {
  t.TapNode(t.app->Scenes().ActiveScene()->Find("Canvas")->FindInDescendants("FoodBtn"));
  t.Seconds(0.6f);
  t.TapButton(t.pm->foodPage->obtainMoneyVideoBtn);
  t.ads->Watched();
  t.Seconds(0.5f);
}

// The first run must leave food 5 owned, food 9 not owned and the 10 coins untouched. In the two
// gift runs with an empty list every food is owned, so the gift can only be coins: 10 + 150 = 160.
// The food page run also ends at 160, with neither of its foods gained.
const RestartCase kRestartCases[] = {
    {"first_gift_food_while_the_box_opens", {5, 9}, GiftFoodWhileTheBoxOpens, 10, 5, true},
    {"gift_coins_before_claim", {}, GiftCoinsBeforeClaim, 160, -1, false},
    {"gift_coins_in_flight", {}, GiftCoinsInFlight, 160, -1, false},
    {"food_page_video_coins_in_flight", {5, 9}, FoodPageVideoCoinsInFlight, 160, -1, false},
};

// One body serves three roles. Without the case variable it is the parent, which starts the
// children and judges their status. With a plain case name it plays the reward and kills itself,
// and with a "check_" name it verifies the profile that was left behind.
TEST_F(RewardRestartTest, ARewardCutShortIsPaidOnceAtTheNextStart) {
  if (const char* which = std::getenv(kRestartCaseEnv)) {
    const std::string w = which;
    for (const RestartCase& c : kRestartCases) {
      if (w == std::string("check_") + c.name) {
        // The restart is already over at this point: SetUp has opened the profile and brought up
        // the scene, so whatever is paid at the start is in the balance.
        EXPECT_EQ(User().MoneyCount(), c.coins);
        EXPECT_EQ(User().OpenedSurpriseGiftBox(), c.flag);
        for (int32_t f : c.onSale) EXPECT_EQ(Owns(f), f == c.food) << f;
        return;
      }
      if (w != c.name) continue;
      OwnAllBut(c.onSale);
      User().SetMoneyCount(10);
      ads->rewardReady = true;
      c.play(*this);
      // SIGKILL cannot be caught, so no destructor or exit handler gets to save anything. The
      // checks see only what was stored before this moment.
      std::raise(SIGKILL);
    }
    // An unknown case name has to fail, because the parent would take a zero exit status for a
    // passed check.
    FAIL() << "no case " << w;
  }
  for (const RestartCase& c : kRestartCases) {
    SCOPED_TRACE(c.name);
    // All cases share one directory, so each begins by emptying the profile.
    ff::Prefs::Default().DeleteAll();
    const int played = Child(c.name);
    // std::system runs the command through a shell. Either the signal shows directly in the
    // status, or the shell turns it into an exit code of 128 + 9 = 137.
    EXPECT_TRUE(WIFSIGNALED(played) || (WIFEXITED(played) && WEXITSTATUS(played) == 128 + SIGKILL)) << played;
    // The first start finds the reward paid and the second shows that it is not paid again: a
    // balance of 160 must stay 160 and not grow to 310.
    for (int start = 0; start < 2; ++start) {
      const int checked = Child(std::string("check_") + c.name);
      EXPECT_TRUE(WIFEXITED(checked) && WEXITSTATUS(checked) == 0) << "start " << start << " failed: " << checked;
    }
  }
}

}  // namespace
