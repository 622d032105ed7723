#pragma once
#include <cstdint>
#include <functional>

#include "ui/pages/BasePage.h"

namespace ff {
class Button;
class Node;
class Text;
}  // namespace ff
class GamePassPageFoodSchedule;

// The level-complete screen: pays 30 to 39 coins, which fly into the coin total when
// collected, and collecting starts the next level. When the player can afford a food a
// pulsing button opens the food collection instead (the screen stays open underneath).
// Below, the food-reward schedule advances towards its reward food.
class GamePassPage : public BasePage {
 public:
  static constexpr const char* kTweenId = "showGamePassPage";

  ff::Node* passGroup = nullptr;
  ff::Node* rewardMoneyImage = nullptr;
  ff::Node* rewardMoney = nullptr;
  ff::Text* rewardMoneyText = nullptr;
  ff::Button* openFoodPageBtn = nullptr;
  ff::Button* collectMoneyBtn = nullptr;
  ff::Node* titleGroup = nullptr;
  ff::Node* titleMoneyImage = nullptr;
  ff::Text* titleMoney = nullptr;
  ff::Node* openEffect = nullptr;
  GamePassPageFoodSchedule* foodSchedule = nullptr;
  int32_t rewardMoneyCount = 0;

  // What the open-food button opens (the food collection); none: the button is not offered.
  std::function<void()> openFoodPage;
  // What collecting leads to: the next level.
  std::function<void()> startNextLevel;

  void Open();
  void ShowPassGroup();
  void OnNormalCollectBtnClick();
  void OnOpenFoodPageBtnClick();
  void Close();
  void UserMoneyChangedEvent();

  void Awake() override;
  void OnDestroy() override;
};
