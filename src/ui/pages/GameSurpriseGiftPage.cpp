/*
 * Takes the player from a closed gift box to a claimed prize. Opening resets the page and brings
 * in the video button, then the decline button. A completed video leads to RewardGiftOption, which
 * draws and stores the prize before FoodGift or CoinGift reveals it; the claim button then pays it
 * out. The draw and the claim are tied together by kPosition, the key the prize is stored under,
 * and by rewardType. Declining, an incomplete video and a claim each end in Close, which moves on
 * to the level-complete page.
 */
#include "ui/pages/GameSurpriseGiftPage.h"

#include <string>

#include "board/FoodController.h"
#include "model/ApplicationModel.h"
#include "model/PendingCoins.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "prefs/Prefs.h"
#include "presentation/FlyCoinManager.h"
#include "presentation/GameAudioManager.h"
#include "presentation/LocalText.h"
#include "scene/Node.h"
#include "services/ads/BriskADManager.h"
#include "services/analytics/StatisticsController.h"
#include "tween/TweenManager.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/game/GamePassPage.h"
#include "ui/pages/PageFood.h"
#include "ui/pages/PageManager.h"

namespace {
constexpr const char* kPosition = "surprise_gift";

void PlayButton() {
  if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayButton();
}
}  // namespace

// The first gift is a food whenever one is left, whatever g is. Later gifts need g above 80: 80
// gives coins and 81 a food, so 19 of the draws 0 to 99 win one.
bool GameSurpriseGiftPage::DrawsFood(bool openedBefore, bool foodAvailable, int g) {
  if (!foodAvailable) return false;
  return openedBefore ? g > 80 : true;
}

// Shortens the interval by one per call until it reaches 4, then restarts the countdown from the
// result: 6 becomes 5, 5 becomes 4, and 4 stays 4. GameKeyRewardPage opens this page only once
// that countdown is at 0 or below.
void GameSurpriseGiftPage::GiftVideoCalledBack() {
  if (ApplicationModel::showSurpriseGiftPassLevelCnt > 4) ApplicationModel::showSurpriseGiftPassLevelCnt -= 1;
  ApplicationModel::showSurpriseGiftLastPassLevelCnt = ApplicationModel::showSurpriseGiftPassLevelCnt;
}

void GameSurpriseGiftPage::ChangeFoodLayer(ff::Node* food) {
  if (food) food->SetLayerRecursively(ApplicationModel::UI_LAYER);
}

void GameSurpriseGiftPage::Open() {
  if (!content || content->ActiveSelf()) return;
  StartRoutine(Opening());
}

ff::Routine GameSurpriseGiftPage::Opening() {
  content->SetActive(true);
  lightParticleEffect->SetActive(false);
  boomParticleEffect->SetActive(false);
  claimBtn->GetNode().SetActive(false);
  surpriseFoodRoot->SetActive(false);
  if (foodNameText) foodNameText->GetNode().SetActive(false);
  surpriseGiftRoot->SetActive(true);
  ff::Node& box = surpriseGiftBoxAnimator->GetNode();
  box.SetActive(true);
  // The reveal shrinks the box to nothing, so its scale has to be restored for the next visit.
  box.SetLocalScale(surpirseGiftBoxScale);
  for (ff::Button* b : {videoBtn, noThanksBtn}) {
    b->GetNode().SetLocalScale(ff::Vec3(0));
    b->GetNode().SetActive(true);
  }
  for (ff::Button* b : {videoBtn, noThanksBtn, claimBtn, giftBoxVideoBtn}) b->SetInteractable(true);
  LocalText::SetNumber(titleMoneyText, ApplicationModel::User().MoneyCount());
  surpriseGiftBoxAnimator->Play("idle", -1, 0);
  co_await ff::WaitSeconds{0.5f};

  ff::TweenManager& tweens = ff::Tweens();
  ff::Node* video = &videoBtn->GetNode();
  ff::Node* decline = &noThanksBtn->GetNode();
  // The two tweens overlap: growth runs until 0.5 s, while the shrink starts at 0.4 s and ends at
  // 0.6 s. Only then does the pulse begin, and the decline button starts to grow 2.5 s later,
  // about 0.5 + 0.6 + 2.5 = 3.6 s after the page opened.
  tweens.Scale(video, 1.1f, 0.5f).SetEase(ff::Ease::Linear).SetId(kTweenId);
  tweens.Scale(video, 1.0f, 0.2f).SetDelay(0.4f).SetEase(ff::Ease::InQuad).SetId(kTweenId).OnComplete([video, decline] {
    ff::Tweens().Scale(video, 1.1f, 0.5f).SetLoops(-1, ff::LoopType::Yoyo).SetId(kTweenId);
    ff::Tweens().Scale(decline, 1.0f, 0.5f).SetDelay(2.5f).SetId(kTweenId);
  });
}

void GameSurpriseGiftPage::OnVideoBtnClick() {
  if (!videoBtn->Interactable()) return;
  PlayButton();
  BriskADManager* ads = BriskADManager::Instance();
  if (!ads || !ads->IsRewardReady("mute", "default")) {
    Close();
    return;
  }
  for (ff::Button* b : {noThanksBtn, videoBtn, giftBoxVideoBtn}) b->SetInteractable(false);
  ads->ShowReward(
      kPosition,
      [this](bool complete) {
        // Called before the result is looked at, so the countdown restarts even when the video
        // brings no prize.
        GiftVideoCalledBack();
        if (complete) RewardGiftOption();
        else Close();
      },
      "default");
  StatisticsController::LogEvent("game_video_button_click", AttributeMap{{"name", std::string(kPosition)}});
}

void GameSurpriseGiftPage::RewardGiftOption() {
  ff::Random& rng = ff::App::Current().GetRandom();
  const std::vector<int32_t> lockable = ApplicationModel::GetLockFoodListExceptRewardFood();
  const bool foodAvailable = !lockable.empty();
  // Left unchanged when no food is available; DrawsFood then refuses a food, so an index from an
  // earlier gift is not used.
  if (foodAvailable) rewardFoodIdx = lockable[static_cast<size_t>(rng.Range(0, static_cast<int>(lockable.size()) - 1))];
  for (ff::Button* b : {videoBtn, noThanksBtn}) {
    ff::Tweens().KillTarget(&b->GetNode());
    b->GetNode().SetActive(false);
  }
  UserDataModel& user = ApplicationModel::User();
  const bool first = !user.OpenedSurpriseGiftBox();
  // DrawsFood ignores g for a first gift, so 0 stands in and no random number is drawn.
  const bool food = DrawsFood(!first, foodAvailable, first ? 0 : rng.Range(0, 100));
  {
    // The prize is the player's from the draw on, stored with the first gift's flag in
    // one batch: a run that ends before Claim pays it at the next start.
    const ff::Prefs::Batch drawn(ff::Prefs::Default());
    // Set only when a food was drawn. If the first gift falls back to coins because no food is
    // left, the next one still counts as the first.
    if (food && first) user.SetOpenedSurpriseGiftBox(true);
    if (food) PendingCoins::PromiseFood(kPosition, rewardFoodIdx);
    else PendingCoins::Promise(kPosition, kGiftCoins);
  }
  StartRoutine(food ? FoodGift() : CoinGift());
}

void GameSurpriseGiftPage::PopClaimButton() {
  ff::Node* claim = &claimBtn->GetNode();
  claim->SetLocalScale(ff::Vec3(0));
  claim->SetActive(true);
  ff::Tweens().Scale(claim, 1.0f, 0.5f).SetDelay(0.4f).SetEase(ff::Ease::InQuad).SetId(kTweenId).OnComplete([claim] {
    ff::Tweens().Scale(claim, 1.1f, 0.5f).SetLoops(-1, ff::LoopType::Yoyo).SetId(kTweenId);
  });
}

// Only reveals the prize, which RewardGiftOption has already stored; ownership comes with the
// claim.
ff::Routine GameSurpriseGiftPage::FoodGift() {
  rewardType = RewardSurpriseGiftType::FOOD;
  // The food display's animator sits on the food holder, so a new gift replaces the
  // previous model there.
  if (foodGiftAnimator) PageFood::Clear(&foodGiftAnimator->GetNode());
  surpriseGiftBoxAnimator->Play("anim", -1, 0);
  co_await ff::WaitSeconds{2};
  if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayGift02();
  lightParticleEffect->SetActive(true);
  boomParticleEffect->SetActive(true);
  surpriseFoodRoot->SetActive(true);
  if (foodNameText) {
    PageFood::Name(foodNameText, rewardFoodIdx);
    foodNameText->GetNode().SetActive(true);
  }
  ff::Node* model = nullptr;
  if (FoodController* piece = PageFood::Show(surpriseFoodRoot, rewardFoodIdx, ApplicationModel::UI_LAYER)) {
    model = &piece->GetNode();
    ChangeFoodLayer(model);
  }
  ff::TweenManager& tweens = ff::Tweens();
  tweens.Scale(&surpriseGiftBoxAnimator->GetNode(), ff::Vec3(0), 0.3f);
  if (model) {
    model->SetLocalScale(ff::Vec3(0));
    tweens.Scale(model, 1.0f, 0.3f).SetEase(ff::Ease::InQuad).SetId(kTweenId);
  }
  // Kept outside the model check, so the prize can be claimed even when no model could be shown.
  PopClaimButton();
}

// Follows the same timing as FoodGift, with the coin prize presented by uiAnimator, if there is
// one, instead of a model.
ff::Routine GameSurpriseGiftPage::CoinGift() {
  rewardType = RewardSurpriseGiftType::MONEY;
  surpriseGiftBoxAnimator->Play("anim", -1, 0);
  co_await ff::WaitSeconds{2};
  if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayGift02();
  lightParticleEffect->SetActive(true);
  boomParticleEffect->SetActive(true);
  if (uiAnimator) uiAnimator->Play("SurpriseGifRewardBouns", -1, 0);
  ff::Tweens().Scale(&surpriseGiftBoxAnimator->GetNode(), ff::Vec3(0), 0.3f);
  PopClaimButton();
}

// Relies on rewardType, set by the reveal routine, to choose how the stored prize is paid. The
// button is disabled first so that a second tap during the coin flight does nothing. A food closes
// the page at once, while coins close it from the callback, after the payment.
void GameSurpriseGiftPage::OnClaimBtnClick() {
  if (!claimBtn->Interactable()) return;
  PlayButton();
  claimBtn->SetInteractable(false);
  if (rewardType == RewardSurpriseGiftType::FOOD) {
    PendingCoins::GiveFood(kPosition);  // rewardFoodIdx, owned from now on
    Close();
    return;
  }
  auto paid = [this] {
    PendingCoins::Pay(kPosition);  // the balance and the coin gain's log
    Close();
  };
  PageManager* pm = PageManager::Instance();
  if (pm && pm->flyCoin)
    pm->flyCoin->FlyCoin(kGiftCoins, OriginCoinModel(increaseMoney), AimCoinModel(titleMoneyImage, titleMoneyText), paid);
  else
    paid();
}

// Does not call GiftVideoCalledBack, so declining leaves the interval and the countdown as they
// were.
void GameSurpriseGiftPage::OnNoThansBtnClick() {
  if (!noThanksBtn->Interactable()) return;
  for (ff::Button* b : {noThanksBtn, videoBtn, giftBoxVideoBtn}) b->SetInteractable(false);
  PlayButton();
  Close();
}

// Routines are stopped so that an Opening or reveal still waiting does not resume on the hidden
// page. The content check lets a repeated call end early instead of opening the level-complete
// page again.
void GameSurpriseGiftPage::Close() {
  ff::Tweens().Kill(kTweenId);
  if (!content || !content->ActiveSelf()) return;
  StopAllRoutines();
  surpriseGiftRoot->SetActive(false);
  surpriseFoodRoot->SetActive(false);
  if (foodNameText) foodNameText->GetNode().SetActive(false);
  content->SetActive(false);
  if (PageManager* pm = PageManager::Instance(); pm && pm->gamePassPage) pm->gamePassPage->Open();
}
