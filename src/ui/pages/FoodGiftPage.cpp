#include "ui/pages/FoodGiftPage.h"

#include <string>

#include "model/ApplicationModel.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "prefs/Prefs.h"
#include "presentation/GameAudioManager.h"
#include "presentation/LocalText.h"
#include "scene/Node.h"
#include "scene/Resources.h"
#include "services/ads/BriskADManager.h"
#include "services/analytics/StatisticsController.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/pages/PageManager.h"

namespace {

constexpr const char* kTemplateFolder = "Prefabs/Cubes/";

GameAudioManager* Audio() { return GameAudioManager::Instance(); }

void Play(ff::Animator* a, const char* state) {
  if (a) a->Play(state, -1, 0);
}

void ClearHolder(ff::Node* holder) {
  if (!holder || holder->ChildCount() == 0) return;
  ff::Node* old = holder->Child(0);
  // Destruction waits for the end of the frame: out of the holder now, so the next model
  // is its first child at once.
  old->SetActive(false);
  old->SetParent(nullptr, false);
  ff::Node::Destroy(old);
}

}  // namespace

bool FoodGiftPage::IsOpen() const { return content && content->ActiveSelf(); }

bool FoodGiftPage::SetRewardFoodIdx() {
  const std::vector<int32_t> onSale = ApplicationModel::GetLockFoodListExceptRewardFood();
  if (onSale.empty()) return false;
  // The last entry is drawn only when it is the only one.
  const int32_t n = static_cast<int32_t>(onSale.size());
  const int32_t r = n > 1 ? ff::App::Current().GetRandom().Range(0, n - 1) : 0;
  rewardFoodIdx = onSale[r];
  return true;
}

void FoodGiftPage::SetName() {
  if (!nameText) return;
  const bool known = rewardFoodIdx >= 0 && static_cast<size_t>(rewardFoodIdx) < ApplicationModel::foodList.size();
  if (known) LocalText::Set(nameText, "food." + ApplicationModel::foodList[rewardFoodIdx]);
  else nameText->SetText(std::string());
}

void FoodGiftPage::Enter(Step step) {
  step_ = step;
  if (videoBtn) videoBtn->SetInteractable(step == Step::ObtainedWithOffer);
  if (closeBtn)
    closeBtn->SetInteractable(step == Step::ObtainedWithOffer || step == Step::ObtainedNoOffer ||
                              step == Step::Watching);
}

void FoodGiftPage::Open() {
  if (!content || IsOpen()) return;
  if (!SetRewardFoodIdx()) return;
  // A presentation state the last close left unfinished must not play on over this
  // purchase: stopped, the page starts again from its default look, the box alone.
  if (contentAnimator) contentAnimator->Stop();
  content->SetActive(true);
  if (giftCamera) giftCamera->SetActive(true);
  for (ff::Button* b : {closeBtn, videoBtn})
    if (b) b->GetNode().SetActive(false);
  ClearHolder(rewardFoodRoot);
  SetName();
  // The buttons come with the reveal's end, not before.
  Enter(Step::PurchaseReveal);
  StartRoutine(Purchase());
  if (PageManager* pm = PageManager::Instance()) pm->PageOpened(this, [this] {
      // The back key acts as the close button, once the close button is there.
      if (closeBtn && closeBtn->GetNode().ActiveInHierarchy() && closeBtn->Interactable()) OnCloseBtnClick();
    });
}

void FoodGiftPage::OpenBox() {
  if (obtainFoodEffect) obtainFoodEffect->SetActive(false);
  if (giftBoxRoot) giftBoxRoot->SetActive(true);
  if (giftBoxAnimator) giftBoxAnimator->GetNode().SetActive(true);
  if (GameAudioManager* a = Audio()) a->PlayGift();
  Play(giftBoxAnimator, kBoxOpen);
}

void FoodGiftPage::Reveal() {
  if (giftBoxAnimator) giftBoxAnimator->GetNode().SetActive(false);
  if (obtainFoodEffect) obtainFoodEffect->SetActive(true);
  if (GameAudioManager* a = Audio()) a->PlayGift02();
}

void FoodGiftPage::ShowModel() {
  if (!rewardFoodRoot) return;
  if (rewardFoodIdx >= 0 && static_cast<size_t>(rewardFoodIdx) < ApplicationModel::foodList.size())
    if (ff::Node* model = ff::Resources::Instantiate(kTemplateFolder + ApplicationModel::foodList[rewardFoodIdx],
                                                     rewardFoodRoot))
      model->SetLayerRecursively(ApplicationModel::FOOD_PAGE_OBTAIN_FOOD_LAYER);
  rewardFoodRoot->SetActive(true);
}

ff::Routine FoodGiftPage::Purchase() {
  // Paid and owned before anything is shown, and stored as one: a kill at any moment
  // leaves either the coins and the food as they were, or the purchase whole.
  UserDataModel& user = ApplicationModel::User();
  const int32_t price = user.UnlockFoodInFoodPageCostMoney();
  {
    const ff::Prefs::Batch purchase(ff::Prefs::Default());
    user.SetMoneyCount(user.MoneyCount() - price);
    user.SetUnlockFoodTimeInFoodPage(user.UnlockFoodTimeInFoodPage() + 1);
    ApplicationModel::UnLockFood(rewardFoodIdx);
  }
  OpenBox();
  co_await ff::WaitSeconds{kBoxSeconds};

  Reveal();
  co_await ff::WaitSeconds{kRevealSeconds};

  ShowModel();
  BriskADManager* ads = BriskADManager::Instance();
  const bool offer = SetRewardFoodIdx() && ads && ads->IsRewardReady("extra_furniture", "default");
  Play(contentAnimator, offer ? kObtain : kVideoObtain);
  Enter(offer ? Step::ObtainedWithOffer : Step::ObtainedNoOffer);
  if (giftBoxAnimator) giftBoxAnimator->GetNode().SetActive(false);
  ApplicationModel::LogConsumeCoin(price, "random_furniture");
}

void FoodGiftPage::OnVideoBtnClick() {
  if (step_ != Step::ObtainedWithOffer) return;
  if (GameAudioManager* a = Audio()) a->PlayButton();
  BriskADManager* ads = BriskADManager::Instance();
  if (!ads || !ads->IsRewardReady("mute", "default")) return;
  // Before the show: its answer may come back at once.
  Enter(Step::Watching);
  ads->ShowReward(
      "extra_furniture",
      [page = ff::Weak<FoodGiftPage>(this)](bool complete) {
        FoodGiftPage* self = page.Get();
        if (!self || self->step_ != Step::Watching) {
          // Closed meanwhile: the watched video's food is given without its show.
          if (self && complete) ApplicationModel::UnLockFood(self->rewardFoodIdx);
          return;
        }
        if (complete) self->StartRoutine(self->VideoFood());
        else self->Enter(Step::ObtainedNoOffer);
      },
      "default");
  StatisticsController::LogEvent("game_video_button_click", AttributeMap{{"name", std::string("extra_furniture")}});
}

ff::Routine FoodGiftPage::VideoFood() {
  Enter(Step::VideoFoodReveal);
  ClearHolder(rewardFoodRoot);
  ApplicationModel::UnLockFood(rewardFoodIdx);
  SetName();
  Play(contentAnimator, kVideoComplete);
  OpenBox();
  co_await ff::WaitSeconds{kBoxSeconds};

  Reveal();
  co_await ff::WaitSeconds{kRevealSeconds};

  ShowModel();
  Play(contentAnimator, kVideoObtain);
  Enter(Step::ObtainedNoOffer);
}

void FoodGiftPage::OnCloseBtnClick() {
  if (GameAudioManager* a = Audio()) a->PlayButton();
  if (!IsOpen()) return;
  if (giftBoxRoot) giftBoxRoot->SetActive(false);
  content->SetActive(false);
  Enter(Step::Closed);
  if (PageManager* pm = PageManager::Instance()) pm->PageClosed(this);
}
