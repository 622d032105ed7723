/*
 * Tests the rules that choose the next level, piece and reward food, through the static functions
 * of ApplicationModel and the profile behind them. Each test starts from an empty in-memory store,
 * 40 foods and 30 generated levels, plays a few steps, then checks the live model, the stored keys
 * or both. Restart() stands for a new launch: what survives it was read from the store, and what
 * starts over was run-time state. The last test swaps the generated foods for the shipped
 * catalogue and loads the real templates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "support/FakeAnalyticsService.h"
#include "services/analytics/StatisticsController.h"
#include "ProfileFixture.h"
#include "model/GameEventManager.h"
#include "model/LevelDataModel.h"

namespace {

struct Rules : ProfileFixture {
  void SetUp() override {
    ProfileFixture::SetUp();
    SetLevels(30);
  }
  static void SetLevels(int count) {
    ApplicationModel::levelDataList.clear();
    for (int i = 0; i < count; ++i) {
      LevelDataModel level;
      level.lvId = 1000 + i;  // the stored id has no effect
      // The index in the second row makes each grid different: position 7 gets {-1, 7, 0, -1}.
      level.arrange2DList = {{-1, 1, 0, -1}, {-1, i, 0, -1}};
      ApplicationModel::levelDataList.push_back(level);
    }
  }
  // Finds the index by pointer subtraction, so the reference must point into levelDataList itself.
  // A copied level, or a reference kept across SetLevels, gives a meaningless number.
  static int Position(const LevelDataModel& level) {
    return static_cast<int>(&level - ApplicationModel::levelDataList.data());
  }
  // Draws n pieces and returns their food indices in order. Each draw moves the shared rotation
  // on, so two calls in a row continue one sequence. The flags are appended to `fresh`, which is
  // not cleared first.
  std::vector<int32_t> Pieces(int n, std::vector<bool>* fresh = nullptr) {
    std::vector<int32_t> foods;
    for (int i = 0; i < n; ++i) {
      bool isNew = false;
      FoodTemplate t = ApplicationModel::GetFood(isNew);
      foods.push_back(t.foodIndex);
      EXPECT_EQ(t.path, "Prefabs/Cubes/" + ApplicationModel::foodList[t.foodIndex]);
      if (fresh) fresh->push_back(isNew);
    }
    return foods;
  }
};

TEST_F(Rules, ANewPlayerPlaysLevelOneThenTwoAndZeroIsNeverStored) {
  LevelDataModel& first = ApplicationModel::GetNextLevel();
  EXPECT_EQ(Position(first), 0);
  // The record was generated with id 1000; GetNextLevel hands it out numbered by position plus
  // one.
  EXPECT_EQ(first.lvId, 1);
  ApplicationModel::IncreaseStepPassLevel();
  // The fresh pass level is -1, and the first pass stores 1 instead of stepping to 0.
  EXPECT_EQ(User().PassLevel(), 1);
  EXPECT_EQ(prefs.GetInt("userPassLevel"), 1);
  LevelDataModel& second = ApplicationModel::GetNextLevel();
  EXPECT_EQ(Position(second), 1);
  EXPECT_EQ(second.lvId, 2);
  User().SetPassLevel(0);  // an old profile: position 0 too
  EXPECT_EQ(Position(ApplicationModel::GetNextLevel()), 0);
}

TEST_F(Rules, PastTheLastLevelTheCatalogueHasNoRecordAndThePassLevelKeepsGrowing) {
  // Pass level 29 is the last position of the 30 levels. One more pass makes it 30, so the next
  // level number is 31 and no record exists at that position.
  User().SetPassLevel(29);
  EXPECT_EQ(Position(ApplicationModel::GetNextLevel()), 29);
  ApplicationModel::IncreaseStepPassLevel();
  EXPECT_EQ(ApplicationModel::NextLevelNumber(), 31);
  EXPECT_THROW(ApplicationModel::GetNextLevel(), std::out_of_range) << "the board makes the levels past it";
  // The next level number is the pass level plus one, so the pass level stops at INT32_MAX - 1 to
  // keep that sum within range.
  User().SetPassLevel(INT32_MAX - 1);
  ApplicationModel::IncreaseStepPassLevel();  // never overflows
  EXPECT_EQ(User().PassLevel(), INT32_MAX - 1);
  EXPECT_EQ(ApplicationModel::NextLevelNumber(), INT32_MAX);
}

TEST_F(Rules, NormalPiecesRotateThroughOwnedFoodsFromPositionOneAcrossLevels) {
  // The default profile owns foods 0 to 4. Position 0 is kept for the cover, so the draws give 1,
  // 2, 3, 4 and wrap to 1.
  EXPECT_EQ(Pieces(5), (std::vector<int32_t>{1, 2, 3, 4, 1}));
  EXPECT_EQ(Pieces(2), (std::vector<int32_t>{2, 3}));  // the next level goes on
  Restart();  // the rotation is not stored
  EXPECT_EQ(Pieces(1), (std::vector<int32_t>{1}));
  EXPECT_EQ(ApplicationModel::GetCover().foodIndex, 0);
  EXPECT_EQ(ApplicationModel::GetCover().name, "Bread");
}

TEST_F(Rules, ANewlyUnlockedFoodIsShownOnceMarkedNewThenTheRotationRestarts) {
  // These draws hand out 1 and 2. Without the restart, the piece after the new food would be 3,
  // not 1.
  Pieces(2);
  ApplicationModel::UnLockFood(7);
  std::vector<bool> fresh;
  EXPECT_EQ(Pieces(4, &fresh), (std::vector<int32_t>{7, 1, 2, 3}));
  EXPECT_EQ(fresh, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(prefs.GetString("userUnlockNewFoodList"), "[]");
  EXPECT_EQ(prefs.GetString("userUnlockFoodList"), "[0,1,2,3,4,7]");
  // The owned list is now 0, 1, 2, 3, 4, 7, so the unlocked food follows 4 as an ordinary piece
  // before the wrap to position 1.
  EXPECT_EQ(Pieces(5), (std::vector<int32_t>{4, 7, 1, 2, 3}));
}

TEST_F(Rules, UnlockIgnoresOwnedAndUnknownFoodsAndRaisesTheEventOtherwise) {
  struct Page {
    std::vector<int32_t> got;
    void Unlocked(int32_t f) { got.push_back(f); }
  } page;
  auto h = FoodUnLockEvent::Of(&page, &Page::Unlocked);
  GameEventManager::OnFoodUnLockEvent.Subscribe(h);
  // 3 and 0 are already owned; -1, 40 and 1000 lie outside the catalogue's range of 0 to 39. None
  // of them may write the list, so its key stays absent.
  for (int32_t f : {3, -1, 40, 1000, 0}) ApplicationModel::UnLockFood(f);
  EXPECT_TRUE(page.got.empty());
  EXPECT_FALSE(prefs.HasKey("userUnlockFoodList"));
  ApplicationModel::UnLockFood(39);
  ApplicationModel::UnLockFood(39);
  EXPECT_EQ(page.got, (std::vector<int32_t>{39}));
  EXPECT_EQ(User().UnlockNewFoodList(), (std::vector<int32_t>{39}));
  // The event is shared and the handler points at the local `page`, so it must be removed before
  // the test returns.
  GameEventManager::OnFoodUnLockEvent.Unsubscribe(h);
}

TEST_F(Rules, LockableFoodsAreTheUnownedOnesExceptRewardFoods) {
  ApplicationModel::UnLockFood(5);
  const auto list = ApplicationModel::GetLockFoodListExceptRewardFood();
  std::vector<int32_t> expected;
  // Starts at 6 because 0 to 4 are owned by default and 5 was just unlocked. The set holds the six
  // reward foods.
  for (int32_t i = 6; i < 40; ++i)
    if (!std::set<int32_t>{12, 14, 15, 22, 26, 35}.count(i)) expected.push_back(i);
  EXPECT_EQ(list, expected);
}

TEST_F(Rules, TheScheduleMovesToTheNextRewardFoodAndItsIndexStopsAtThree) {
  auto& schedule = *User().rewardFoodSchedule;
  auto own = [&](std::vector<int32_t> foods) {
    for (int32_t f : foods) ApplicationModel::UnLockFood(f);
  };
  // Reward foods 14 and 35 left: always 14 (the last candidate only when alone).
  own({12, 15, 22, 26});
  for (int i = 0; i < 20; ++i) {
    // A non-zero progress makes the reset visible: each change of reward food must bring it back
    // to 0.
    schedule.SetCurrentSchedule(100);
    ApplicationModel::ChangeRewardFoodSchedule();
    EXPECT_EQ(schedule.RewardFoodIndex(), 14);
    EXPECT_EQ(schedule.CurrentSchedule(), 0);
  }
  EXPECT_EQ(prefs.GetInt("userRewardFoodScheduleIdx"), 3);
  EXPECT_EQ(schedule.CurrentScheduleIdx(), 3);
  own({14});
  ApplicationModel::ChangeRewardFoodSchedule();
  EXPECT_EQ(schedule.RewardFoodIndex(), 35);
  own({35});
  ApplicationModel::ChangeRewardFoodSchedule();
  // With all six reward foods owned there is no candidate left, and -1 is stored to say so.
  EXPECT_EQ(schedule.RewardFoodIndex(), -1);
  EXPECT_EQ(prefs.GetInt("userRewardFoodIndex"), -1);
}

TEST_F(Rules, TheScheduleIndexStepsOneAtATimeToThree) {
  auto& schedule = *User().rewardFoodSchedule;
  std::vector<int32_t> stored;
  for (int i = 0; i < 5; ++i) {
    ApplicationModel::ChangeRewardFoodSchedule();
    stored.push_back(prefs.GetInt("userRewardFoodScheduleIdx"));
  }
  EXPECT_EQ(stored, (std::vector<int32_t>{1, 2, 3, 3, 3}));
  // Every pick is one of the unowned reward foods, never the last one while two remain.
  std::set<int32_t> picked;
  // Nothing is unlocked here, so the candidates stay the same six. 200 picks make it very unlikely
  // that one of the five eligible foods is missed by chance; 35, the last, must not appear.
  for (int i = 0; i < 200; ++i) {
    ApplicationModel::ChangeRewardFoodSchedule();
    picked.insert(schedule.RewardFoodIndex());
  }
  EXPECT_EQ(picked, (std::set<int32_t>{12, 14, 15, 22, 26}));
}

TEST_F(Rules, CoinEventsCarryTheirParametersInOrderWithTheirKinds) {
  FakeAnalytics analytics;
  analytics.Ready();
  // The model reports coins through this function pointer, so it is set before the two log calls.
  ApplicationModel::coinReport = &StatisticsController::LogCoin;  // as analytics does when it starts
  ApplicationModel::LogObtainCoin(35, "game");
  ApplicationModel::LogConsumeCoin(150, "random_furniture", std::string("shop"));
  ASSERT_EQ(analytics.Names(), (std::vector<std::string>{"obtain_coin", "consume_coin"}));
  EXPECT_EQ(analytics.events[0].parameters,
            (std::vector<AnalyticsParameter>{AnalyticsParameter::Integer("coin_num", 35),
                                             AnalyticsParameter::Text("product_type", "game")}));
  EXPECT_EQ(analytics.events[1].Keys(), (std::vector<std::string>{"coin_num", "product_type", "origin"}));
  EXPECT_EQ(analytics.events[1].Find("origin")->text, "shop");
}

TEST_F(Rules, AProfileOwningNoNormalFoodStillGetsAPiece) {
  prefs.SetString("userUnlockFoodList", "[0]");
  Restart();
  // The rotation starts at position 1, which a one-food list does not have, so food 0 is served
  // instead.
  EXPECT_EQ(Pieces(2), (std::vector<int32_t>{0, 0}));
  prefs.SetString("userUnlockFoodList", "[0,77]");  // a food the catalogue lacks
  Restart();
  // 77 is outside the 40 entries, so it cannot be served. The piece is food 1, although the stored
  // list does not hold it.
  EXPECT_EQ(Pieces(1), (std::vector<int32_t>{1}));
}

}  // namespace

namespace {

TEST_F(Rules, EveryFoodOfTheShippedCatalogueHasItsTemplate) {
  const auto text = ff::Resources::LoadText(ApplicationModel::kFoodCatalogPath);
  ASSERT_TRUE(text.has_value());
  std::vector<std::string> foods;
  std::string error;
  ASSERT_TRUE(ApplicationModel::ParseFoodCatalog(*text, foods, error)) << error;
  ApplicationModel::foodList = foods;
  std::vector<int32_t> all;
  for (int32_t i = 0; static_cast<size_t>(i) < foods.size(); ++i) all.push_back(i);
  // Owning the whole catalogue puts each food into the rotation. The cover takes position 0, and
  // the size - 1 draws below visit each other position once.
  User().SetUnlockFoodList(all);
  EXPECT_NE(ApplicationModel::GetCover().Load(), nullptr);
  for (size_t i = 1; i < foods.size(); ++i) {
    bool isNew = false;
    const FoodTemplate t = ApplicationModel::GetFood(isNew);
    EXPECT_NE(t.Load(), nullptr) << t.path;
  }
}

}  // namespace
