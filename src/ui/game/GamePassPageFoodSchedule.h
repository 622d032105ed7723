#pragma once
#include <cstdint>

#include "routine/Routine.h"
#include "scene/Component.h"

namespace ff {
class Image;
class Node;
class Text;
}  // namespace ff
class FoodController;
class GamePassPageFoodReward;

// The level-complete screen's panel of the food-reward schedule: the reward food turning
// on its stand, the bar and the percent. Each showing advances the schedule one step,
// stored before it is animated; at 100 % the bar opens the food's video offer.
class GamePassPageFoodSchedule : public ff::Component {
 public:
  static constexpr const char* kTweenId = "GamePassPageFoodSchedule";

  ff::Image* procressImage = nullptr;
  ff::Node* procressRoot = nullptr;
  ff::Node* foodRoot = nullptr;
  GamePassPageFoodReward* foodReward = nullptr;
  ff::Text* percentText = nullptr;
  int32_t rewardFoodIndex = -1;
  FoodController* rewardFood = nullptr;

  // Whether there is a reward food to show; builds its model when it changed.
  bool CheckRewardFoodExist();
  void Show();
  void InitFood();
  void ChangeFoodLayer(ff::Node* food);
  ff::Routine PlayProcess();

  // Keeps the reward food turning slowly on its stand.
  void Update() override;
  void OnDisable() override;

 private:
  ff::Node* Model() const;
};
