#pragma once
#include <cstdint>

#include "core/Math.h"
#include "routine/Routine.h"
#include "ui/pages/BasePage.h"

namespace ff {
class Animator;
class Button;
class Node;
class Text;
}  // namespace ff

// The surprise gift: every few won levels, a gift box that opens for a rewarded video
// onto 150 coins or a food not yet owned (the very first gift a food whenever one is on
// sale). It opens in place of the level-complete screen, or after the key chest room,
// and always leads on to the level-complete screen.
class GameSurpriseGiftPage : public BasePage {
 public:
  static constexpr const char* kTweenId = "surpriseGiftPage";
  static constexpr int32_t kGiftCoins = 150;

  enum class RewardSurpriseGiftType : int32_t { MONEY = 0, FOOD = 1 };

  ff::Node* surpriseGiftRoot = nullptr;
  ff::Node* surpriseFoodRoot = nullptr;
  ff::Text* foodNameText = nullptr;  // a won food's name under its model
  ff::Animator* surpriseGiftBoxAnimator = nullptr;
  ff::Animator* foodGiftAnimator = nullptr;
  ff::Animator* uiAnimator = nullptr;
  ff::Button* videoBtn = nullptr;
  ff::Button* giftBoxVideoBtn = nullptr;
  ff::Button* noThanksBtn = nullptr;
  ff::Button* claimBtn = nullptr;
  ff::Node* titleMoneyImage = nullptr;
  ff::Text* titleMoneyText = nullptr;
  ff::Node* increaseMoney = nullptr;
  ff::Node* lightParticleEffect = nullptr;
  ff::Node* boomParticleEffect = nullptr;
  ff::Vec3 surpirseGiftBoxScale{120, 120, 120};
  int32_t rewardFoodIdx = -1;
  RewardSurpriseGiftType rewardType = RewardSurpriseGiftType::MONEY;

  void Open();
  void Close();
  void OnVideoBtnClick();
  void OnNoThansBtnClick();
  void OnClaimBtnClick();
  void RewardGiftOption();
  void ChangeFoodLayer(ff::Node* food);

  // Whether a gift draws a food: the first gift whenever one is on sale, later ones on
  // a draw g (0..99) above 80.
  static bool DrawsFood(bool openedBefore, bool foodAvailable, int g);
  // After each gift video, watched or not: the interval shrinks to 4, the countdown restarts.
  static void GiftVideoCalledBack();

 private:
  ff::Routine Opening();
  ff::Routine FoodGift();
  ff::Routine CoinGift();
  void PopClaimButton();
};
