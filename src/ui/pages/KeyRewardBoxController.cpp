/*
 * Runs one chest from reset to payout. Init fills it with coins or a food and leaves the button
 * off; the room's two events then switch the button on and off. A tap marks the chest as used and
 * starts a routine that plays the opening, pops the reward in and finally reports it to the room.
 * The isClicked flag ties these together: once set, neither a tap nor the enable event revives the
 * chest until Init runs again.
 */
#include "ui/pages/KeyRewardBoxController.h"

#include <string>

#include "board/FoodController.h"
#include "model/ApplicationModel.h"
#include "presentation/GameAudioManager.h"
#include "presentation/LocalText.h"
#include "scene/Node.h"
#include "tween/TweenManager.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/pages/GameKeyRewardPage.h"
#include "ui/pages/PageFood.h"

namespace {
using BoxEvent = EventHandler<>;
}

// The room must be set before this component is enabled: with a null room nothing is subscribed,
// and the button stays as Init left it.
void KeyRewardBoxController::OnEnable() {
  if (!keyRewardController) return;
  keyRewardController->OnKeyOpenBoxClickEvent.Subscribe(BoxEvent::Of(this, &KeyRewardBoxController::OnKeyOpenBoxClickEvent));
  keyRewardController->OnKeyDisableBoxClickEvent.Subscribe(
      BoxEvent::Of(this, &KeyRewardBoxController::OnKeyDisableBoxClickEvent));
}

void KeyRewardBoxController::OnDisable() {
  if (!keyRewardController) return;
  keyRewardController->OnKeyOpenBoxClickEvent.Unsubscribe(
      BoxEvent::Of(this, &KeyRewardBoxController::OnKeyOpenBoxClickEvent));
  keyRewardController->OnKeyDisableBoxClickEvent.Unsubscribe(
      BoxEvent::Of(this, &KeyRewardBoxController::OnKeyDisableBoxClickEvent));
}

void KeyRewardBoxController::OnKeyOpenBoxClickEvent() {
  if (!isClicked) boxBtn->SetInteractable(true);
}

void KeyRewardBoxController::OnKeyDisableBoxClickEvent() { boxBtn->SetInteractable(false); }

void KeyRewardBoxController::ChangeFoodLayer(ff::Node* model) {
  if (model) model->SetLayerRecursively(ApplicationModel::UI_LAYER);
}

void KeyRewardBoxController::Init(int32_t index, int32_t coinNumber, bool holdsFood, int32_t rewardFoodIndex) {
  isClicked = false;
  boxBtn->SetInteractable(false);
  idx = index;
  moneyNumber = coinNumber;
  isFood = holdsFood;
  food = nullptr;
  if (isFood) {
    // When no model can be shown, food stays null while isFood stays true, so OpenBox skips the
    // pop-in but still reports a food.
    if (FoodController* model = PageFood::Show(rewardFoodRoot, rewardFoodIndex, ApplicationModel::UI_LAYER)) {
      food = &model->GetNode();
      model->InitInKeyRewardAndSurpriseGiftPage();
      // Scale zero keeps the food unseen although its root is activated at the tap, before the lid
      // animation has run.
      food->SetLocalScale(ff::Vec3(0));
      ChangeFoodLayer(food);
    }
  } else {
    PageFood::Clear(rewardFoodRoot);
  }
  LocalText::SetNumber(moneyNumberText, coinNumber);
  box->SetActive(true);
  box->SetLocalScale(ff::Vec3(1));
  selectedBg->SetActive(false);
  moneyRewardRoot->SetActive(false);
  moneyRewardRoot->SetLocalScale(ff::Vec3(0));  // pops in when the chest is open
  rewardFoodRoot->SetActive(false);
  if (openBoxEffect) openBoxEffect->SetActive(false);
  if (boxAnimator) boxAnimator->Play("Take 001", -1, 0);
}

void KeyRewardBoxController::OnBoxBtnClick() {
  if (isClicked) return;
  if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayButton();
  isClicked = true;
  selectedBg->SetActive(true);
  (isFood ? rewardFoodRoot : moneyRewardRoot)->SetActive(true);
  keyRewardController->DisableBoxBtnInteractive();
  StartRoutine(OpenBox());
}

ff::Routine KeyRewardBoxController::OpenBox() {
  if (boxAnimator) boxAnimator->Play("Take 004", -1, 0);
  co_await ff::WaitSeconds{0.7f};
  box->SetActive(false);
  if (openBoxEffect) openBoxEffect->SetActive(true);
  if (isFood) {
    rewardFoodRoot->SetActive(true);
    if (food) {
      food->SetLocalScale(ff::Vec3(0));
      ff::Tweens().Scale(food, 1.0f, 0.4f);
    }
  } else {
    moneyRewardRoot->SetActive(true);
    ff::Tweens().Scale(moneyRewardRoot, 1.0f, 0.4f);
  }
  // Outlasts the 0.4 s pop-in, so the room hears of the reward about 1.2 s after the tap (0.7 +
  // 0.5), with the reward at full size.
  co_await ff::WaitSeconds{0.5f};
  keyRewardController->OpenBoxOption(moneyNumber, isFood, rewardFoodRoot);
}
