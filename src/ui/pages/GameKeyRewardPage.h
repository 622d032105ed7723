#pragma once
#include <cstdint>
#include <vector>

#include "model/EventList.h"
#include "routine/Routine.h"
#include "ui/pages/BasePage.h"

namespace ff {
class Button;
class Node;
class Text;
}  // namespace ff
class GamePageKey;
class KeyRewardBoxController;

using KeyDisableBoxClickEvent = EventHandler<>;
using KeyOpenBoxClickEvent = EventHandler<>;

// The key chest room, opened when a won level leaves the player with three keys: nine
// closed chests, one opened per key, each holding coins or (in one chest) a food not yet
// owned. With the keys spent and three or more chests closed it offers three more keys
// for a rewarded video, at most twice a visit. Leaving leads on to the surprise gift or
// the level-complete screen.
class GameKeyRewardPage : public BasePage {
 public:
  static constexpr const char* kTweenId = "gameKeyReardPageTween";
  static constexpr int32_t kBoxCount = 9;

  std::vector<KeyRewardBoxController*> boxControllerList;
  std::vector<GamePageKey*> keyList;
  ff::Button* obtainButton = nullptr;
  ff::Button* noThranksButton = nullptr;
  ff::Button* nextButton = nullptr;
  ff::Text* noThanksText = nullptr;
  ff::Node* keyRoot = nullptr;
  ff::Node* bestMoneyRoot = nullptr;
  ff::Text* bestMoneyNumber = nullptr;
  ff::Node* bestFoodRoot = nullptr;
  ff::Text* titleMoneyNumber = nullptr;
  ff::Node* titleMoneyImage = nullptr;
  ff::Node* rewardFoodPop = nullptr;
  ff::Node* rewardFoodRoot = nullptr;
  ff::Text* rewardFoodName = nullptr;  // the won food's name under its model
  ff::Button* rewardFoodPopOkBtn = nullptr;
  EventList<> OnKeyDisableBoxClickEvent;
  EventList<> OnKeyOpenBoxClickEvent;
  int32_t lockBoxNumber = 0;
  int32_t rewardFoodIndex = -1;

  void Open();
  void Close();
  void OnObtainBtnClick();
  void OnNoThankBtnClick();
  void OnNextBtnClick();
  void OnRewardFoodPopOkBtnClick();
  void DisableBoxBtnInteractive();
  void OpenBoxClickEvent();
  void OpenBoxOption(int32_t moneyNumber, bool isFood, ff::Node* moneyImage);
  void OpenBoxCallBack();
  bool CheckOpenObtainKey();
  void ShowNextBtn();
  void RewardAdComplete();
  void ChangeFoodLayer(ff::Node* food);

  // The coins of a chest that is not the food chest nor the guaranteed 200-coin one,
  // from a draw g in 0..99.
  static int32_t ChestCoins(int g);

 private:
  ff::Routine NoThanksLate();
};
