#pragma once
#include <cstdint>

#include "routine/Routine.h"
#include "scene/Component.h"

namespace ff {
class Animator;
class Button;
class Node;
class Text;
}  // namespace ff
class GameKeyRewardPage;

// One of the nine chests of the key chest room. Tapped while it takes taps, it opens
// (chest animation, burst) onto its coins or its food and tells the room to pay.
class KeyRewardBoxController : public ff::Component {
 public:
  ff::Button* boxBtn = nullptr;
  ff::Node* box = nullptr;
  ff::Node* selectedBg = nullptr;
  ff::Node* moneyRewardRoot = nullptr;
  ff::Text* moneyNumberText = nullptr;
  ff::Node* rewardFoodRoot = nullptr;
  ff::Animator* boxAnimator = nullptr;
  ff::Node* openBoxEffect = nullptr;
  GameKeyRewardPage* keyRewardController = nullptr;
  int32_t idx = 0;
  bool isFood = false;
  int32_t moneyNumber = 0;
  bool isClicked = false;
  ff::Node* food = nullptr;

  void Init(int32_t idx, int32_t coinNumber, bool isFood, int32_t rewardFoodIndex);
  void OnBoxBtnClick();
  void OnKeyOpenBoxClickEvent();
  void OnKeyDisableBoxClickEvent();
  void ChangeFoodLayer(ff::Node* food);

  void OnEnable() override;
  void OnDisable() override;

 private:
  ff::Routine OpenBox();
};
