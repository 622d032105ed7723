/*
 * Runs the chest room as a chain of callbacks. Open draws the prizes and invites a click,
 * OpenBoxOption secures one prize and spends one key, and OpenBoxCallBack picks the next step once
 * that prize has been shown: another chest, the video offer or the next button. The user's key
 * count and lockBoxNumber steer that choice. The scale tweens share kTweenId so that Close can
 * stop them together before it hands over to the following page.
 */
#include "ui/pages/GameKeyRewardPage.h"

#include <string>

#include "board/FoodController.h"
#include "model/ApplicationModel.h"
#include "model/PendingCoins.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "presentation/FlyCoinManager.h"
#include "presentation/GameAudioManager.h"
#include "presentation/LocalText.h"
#include "scene/Node.h"
#include "services/ads/BriskADManager.h"
#include "services/analytics/StatisticsController.h"
#include "tween/TweenManager.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/UiTweens.h"
#include "ui/game/GamePageKey.h"
#include "ui/game/GamePassPage.h"
#include "ui/pages/GameSurpriseGiftPage.h"
#include "ui/pages/KeyRewardBoxController.h"
#include "ui/pages/PageFood.h"
#include "ui/pages/PageManager.h"

namespace {
constexpr const char* kProductType = "chest_reward";

// Without an ad manager a video counts as not ready, so callers take their path without one.
bool RewardReady(const char* position) {
  BriskADManager* ads = BriskADManager::Instance();
  return ads && ads->IsRewardReady(position, "default");
}
void PlayButton() {
  if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayButton();
}
}  // namespace

// Over the draws 0 to 99, 41 give 50 coins (0 to 40), 40 give 80 (41 to 80), 15 give 100 (81 to
// 95) and 4 give 200 (96 to 99).
int32_t GameKeyRewardPage::ChestCoins(int g) {
  if (g <= 40) return 50;
  if (g <= 80) return 80;
  if (g <= 95) return 100;
  return 200;
}

void GameKeyRewardPage::ChangeFoodLayer(ff::Node* food) {
  if (food) food->SetLayerRecursively(ApplicationModel::UI_LAYER);
}

void GameKeyRewardPage::Open() {
  // A second call while the page is showing must do nothing, or it would redraw the prizes and
  // refill lockBoxNumber in the middle of a visit.
  if (!content || content->ActiveSelf()) return;
  content->SetActive(true);
  if (BriskADManager* ads = BriskADManager::Instance()) ads->HideBanner();
  LocalText::SetNumber(titleMoneyNumber, ApplicationModel::User().MoneyCount());
  lockBoxNumber = kBoxCount;
  obtainButton->GetNode().SetActive(false);
  noThranksButton->GetNode().SetActive(false);
  nextButton->GetNode().SetActive(false);
  rewardFoodPop->SetActive(false);
  noThanksText->SetAlpha(0);

  ff::Random& rng = ff::App::Current().GetRandom();
  const std::vector<int32_t> lockable = ApplicationModel::GetLockFoodListExceptRewardFood();
  rewardFoodIndex = -1;
  if (!lockable.empty())
    rewardFoodIndex = lockable[static_cast<size_t>(rng.Range(0, static_cast<int>(lockable.size()) - 1))];
  // Just one of the two gets a chest number; the other stays -1 and matches no chest in the loop
  // below. With foodChest 4, chest 4 holds the food and the rest draw from ChestCoins; with no
  // food left and bestCoinChest 4, chest 4 holds 200 coins.
  int foodChest = -1, bestCoinChest = -1;
  if (rewardFoodIndex >= 0) {
    if (FoodController* model = PageFood::Show(bestFoodRoot, rewardFoodIndex, ApplicationModel::UI_LAYER)) {
      model->InitInKeyRewardAndSurpriseGiftPage();
      ChangeFoodLayer(&model->GetNode());
    }
    foodChest = rng.Range(0, kBoxCount);
    bestMoneyRoot->SetActive(false);
    bestFoodRoot->SetActive(true);
  } else {
    bestMoneyRoot->SetActive(true);
    LocalText::SetNumber(bestMoneyNumber, 100, "+");
    bestFoodRoot->SetActive(false);
    bestCoinChest = rng.Range(0, kBoxCount);
  }
  for (int i = 0; i < kBoxCount && i < static_cast<int>(boxControllerList.size()); ++i) {
    KeyRewardBoxController* box = boxControllerList[static_cast<size_t>(i)];
    if (i == foodChest) box->Init(i, 0, true, rewardFoodIndex);
    else if (i == bestCoinChest) box->Init(i, 200, false, rewardFoodIndex);
    else box->Init(i, ChestCoins(rng.Range(0, 100)), false, rewardFoodIndex);
  }
  for (GamePageKey* key : keyList) key->Init();
  keyRoot->SetActive(true);
  keyRoot->SetLocalScale(ff::Vec3(0));
  ff::Tweens().Scale(keyRoot, 1.0f, 0.5f).SetEase(ff::Ease::OutBack).SetId(kTweenId);
  // Sent last, when the boxes already hold their prizes.
  OpenBoxClickEvent();
}

void GameKeyRewardPage::OpenBoxClickEvent() {
  if (ApplicationModel::User().KeyCount() <= 0) return;
  OnKeyOpenBoxClickEvent.Send();
}

void GameKeyRewardPage::DisableBoxBtnInteractive() { OnKeyDisableBoxClickEvent.Send(); }

// A food prize stops at the popup and continues from its OK button; a coin prize continues from
// the paid callback. Both must end in OpenBoxCallBack, or the visit would stall after this chest.
void GameKeyRewardPage::OpenBoxOption(int32_t moneyNumber, bool isFood, ff::Node* moneyImage) {
  UserDataModel& user = ApplicationModel::User();
  // The prize is secured before the key is spent, so a run cut short between the two
  // writes never leaves a spent key without its prize.
  if (isFood) ApplicationModel::UnLockFood(rewardFoodIndex);
  else PendingCoins::Promise(kProductType, moneyNumber);
  user.SetKeyCount(user.KeyCount() - 1);
  lockBoxNumber -= 1;
  for (GamePageKey* key : keyList) key->Reflash();
  if (isFood) {
    ff::TweenManager& tweens = ff::Tweens();
    FoodController* model = PageFood::Show(rewardFoodRoot, rewardFoodIndex, ApplicationModel::UI_LAYER);
    if (model) {
      model->InitInKeyRewardAndSurpriseGiftPage();
      ChangeFoodLayer(&model->GetNode());
    }
    PageFood::Name(rewardFoodName, rewardFoodIndex);
    rewardFoodPop->SetActive(true);
    rewardFoodPopOkBtn->SetInteractable(true);
    ff::Node* ok = &rewardFoodPopOkBtn->GetNode();
    ok->SetLocalScale(ff::Vec3(1));
    tweens.Scale(ok, 1.1f, 0.5f).SetLoops(-1, ff::LoopType::Yoyo).SetId(kTweenId);
    if (model) {
      model->GetNode().SetLocalScale(ff::Vec3(0));
      tweens.Scale(&model->GetNode(), 1.0f, 0.5f).SetDelay(0.5f).SetId(kTweenId);
    }
    return;
  }
  // Settles the promise made above under the same kProductType. It is handed to the coin flight as
  // its callback, or run at once when there is no flyCoin, so the chain goes on either way.
  auto paid = [this] {
    PendingCoins::Pay(kProductType);  // the balance and the coin gain's log
    OpenBoxCallBack();
  };
  PageManager* pm = PageManager::Instance();
  if (pm && pm->flyCoin)
    pm->flyCoin->FlyCoin(moneyNumber, OriginCoinModel(moneyImage), AimCoinModel(titleMoneyImage, titleMoneyNumber),
                         paid);
  else
    paid();
}

// The food has been owned since OpenBoxOption, so this only ends the popup and resumes the chain.
// Disabling the button first makes a second tap return at the guard.
void GameKeyRewardPage::OnRewardFoodPopOkBtnClick() {
  if (!rewardFoodPopOkBtn->Interactable()) return;
  rewardFoodPopOkBtn->SetInteractable(false);
  ff::Tweens().KillTarget(&rewardFoodPopOkBtn->GetNode());
  PlayButton();
  rewardFoodPop->SetActive(false);
  OpenBoxCallBack();
}

bool GameKeyRewardPage::CheckOpenObtainKey() { return RewardReady(kProductType); }

// Starting with three keys, three opened chests leave lockBoxNumber at 9 - 3 = 6 and the video can
// be offered; three more leave 3, which still passes; after nine it is 0 and only the next button
// remains. Three is the smallest count that passes, matching the three keys the video gives.
void GameKeyRewardPage::OpenBoxCallBack() {
  if (ApplicationModel::User().KeyCount() > 0) {
    OpenBoxClickEvent();
    return;
  }
  if (lockBoxNumber > 2 && CheckOpenObtainKey()) {
    ff::TweenManager& tweens = ff::Tweens();
    obtainButton->GetNode().SetActive(true);
    noThranksButton->GetNode().SetActive(true);
    noThanksText->SetAlpha(0);
    noThranksButton->SetInteractable(false);
    obtainButton->SetInteractable(false);
    ff::Node* obtain = &obtainButton->GetNode();
    obtain->SetLocalScale(ff::Vec3(0.01f));
    // The steps run one after another: the keys shrink for 0.5 s, the button grows for 0.5 s, then
    // it pulses and can be tapped. Both buttons stay disabled until the swap is done.
    tweens.Scale(keyRoot, 0.0f, 0.5f).SetEase(ff::Ease::OutSine).SetId(kTweenId).OnComplete([this, obtain] {
      keyRoot->SetActive(false);
      ff::Tweens().Scale(obtain, 1.0f, 0.5f).SetEase(ff::Ease::OutBack).SetId(kTweenId).OnComplete([this, obtain] {
        ff::Tweens().Scale(obtain, 1.1f, 0.5f).SetLoops(-1, ff::LoopType::Yoyo).SetId(kTweenId);
        StartRoutine(NoThanksLate());
        obtainButton->SetInteractable(true);
      });
    });
    return;
  }
  ShowNextBtn();
}

// The decline button is already active but has invisible text and ignores taps. It starts
// answering 2 s after the offer does, just as its text begins to fade in.
ff::Routine GameKeyRewardPage::NoThanksLate() {
  co_await ff::WaitSeconds{2};
  noThranksButton->SetInteractable(true);
  ff::UiTweens::Fade(noThanksText, 1, 0.4f).SetEase(ff::Ease::Linear);
}

// Reached when no video can be offered, when none is ready at the tap, or when it was not watched
// through, so it clears whatever the offer may have left on screen. The obtain button's pulse
// loops without end and has to be killed here.
void GameKeyRewardPage::ShowNextBtn() {
  keyRoot->SetActive(false);
  noThranksButton->GetNode().SetActive(false);
  ff::Tweens().KillTarget(&obtainButton->GetNode());
  obtainButton->GetNode().SetActive(false);
  ff::Node* next = &nextButton->GetNode();
  next->SetActive(true);
  nextButton->SetInteractable(true);
  next->SetLocalScale(ff::Vec3(0));
  ff::Tweens().Scale(next, 1.0f, 0.5f).SetId(kTweenId);
}

void GameKeyRewardPage::OnObtainBtnClick() {
  if (!obtainButton->Interactable()) return;
  if (!RewardReady("mute")) {
    ShowNextBtn();
    return;
  }
  ff::Tweens().KillTarget(&obtainButton->GetNode());
  PlayButton();
  noThranksButton->SetInteractable(false);
  obtainButton->SetInteractable(false);
  BriskADManager::Instance()->ShowReward(
      kProductType,
      [this](bool watched) {
        if (watched) RewardAdComplete();
        else ShowNextBtn();
      },
      "default");
  StatisticsController::LogEvent("game_video_button_click", AttributeMap{{"name", std::string(kProductType)}});
}

void GameKeyRewardPage::RewardAdComplete() {
  // Sets the count instead of adding to it; the offer is made only at zero keys, so no key is
  // lost.
  ApplicationModel::User().SetKeyCount(3);
  for (GamePageKey* key : keyList) key->Reflash();
  noThranksButton->SetInteractable(false);
  noThranksButton->GetNode().SetActive(false);
  ff::Node* obtain = &obtainButton->GetNode();
  ff::Tweens().Scale(obtain, 0.0f, 0.5f).SetEase(ff::Ease::OutSine).SetId(kTweenId).OnComplete([this, obtain] {
    obtain->SetActive(false);
    keyRoot->SetActive(true);
    keyRoot->SetLocalScale(ff::Vec3(0));
    ff::Tweens().Scale(keyRoot, 1.0f, 0.5f).SetEase(ff::Ease::OutBack).SetId(kTweenId);
  });
  OpenBoxClickEvent();
}

void GameKeyRewardPage::OnNextBtnClick() {
  PlayButton();
  Close();
}

void GameKeyRewardPage::OnNoThankBtnClick() {
  if (!noThranksButton->Interactable()) return;
  PlayButton();
  Close();
}

void GameKeyRewardPage::Close() {
  ff::Tweens().Kill(kTweenId);
  if (!content || !content->ActiveSelf()) return;
  StopAllRoutines();
  content->SetActive(false);
  PageManager* pm = PageManager::Instance();
  // The surprise gift goes first, but only when its countdown has run out and a video is ready for
  // it; otherwise the level-complete page follows.
  if (ApplicationModel::showSurpriseGiftLastPassLevelCnt <= 0 && RewardReady("surprise_gift") && pm &&
      pm->surpriseGiftPage)
    pm->surpriseGiftPage->Open();
  else if (pm && pm->gamePassPage)
    pm->gamePassPage->Open();
  if (BriskADManager* ads = BriskADManager::Instance()) ads->ShowBanner();
}
