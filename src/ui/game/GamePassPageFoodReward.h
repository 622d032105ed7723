#pragma once
#include <cstdint>

#include "core/Object.h"
#include "routine/Routine.h"
#include "ui/pages/BasePage.h"

namespace ff {
class Button;
class Node;
class Text;
}  // namespace ff
class FoodController;

// The video offer of the schedule's reward food, over the level-complete screen: the
// food's model and name, a pulsing button that unlocks it for a rewarded video, and a
// "no thanks" that fades in late. Closing it, whatever the outcome, moves the schedule
// on to its next reward food.
class GamePassPageFoodReward : public BasePage {
 public:
  static constexpr const char* kTweenId = "GamePassPageFoodReward";

  ff::Node* root = nullptr;
  ff::Node* foodRoot = nullptr;
  ff::Button* obtainBtn = nullptr;
  ff::Node* loadingRewardAd = nullptr;
  ff::Text* noThanksText = nullptr;
  ff::Text* foodNameText = nullptr;
  int32_t rewardFoodIndex = -1;
  bool videoLoadRewardReady = false;
  ff::RoutineHandle checkRewardAdReadyHandle;
  // The schedule panel's model of the same food.
  ff::Weak<FoodController> rewardFood;

  void Open(int32_t rewardFoodIndex, FoodController* rewardFood);
  void InitFood();
  void ChangeFoodLayer(ff::Node* food);
  ff::Routine CheckRewardAdReady();
  void OnObtainBtnClick();
  void OnNoThanksBtnClick();
  void RewardFoodObtioned();
  void Close();

 private:
  bool checkStarted_ = false;
};
