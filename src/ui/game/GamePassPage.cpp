/*
 * Shows the level-complete screen and carries its coins from promise to payment. Open draws the
 * reward, promises it and starts the button animations; collecting flies the coins, pays the
 * promise and closes; Close then starts the next level. The buttons' interactable flags stop
 * repeated taps, and the tweens share kTweenId so that Close can end them together.
 */
#include "ui/game/GamePassPage.h"

#include <string>

#include "model/ApplicationModel.h"
#include "model/GameEventManager.h"
#include "model/PendingCoins.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "presentation/FlyCoinManager.h"
#include "presentation/GameAudioManager.h"
#include "presentation/LocalText.h"
#include "scene/Node.h"
#include "tween/TweenManager.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/game/GamePassPageFoodSchedule.h"
#include "ui/pages/PageManager.h"

namespace {
// Ties the promise made in Open to the payment on collecting; both must use the same value.
constexpr const char* kProductType = "game";

void PlayButton() {
  if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayButton();
}
}  // namespace

void GamePassPage::Awake() {
  GameEventManager::OnUserMoneyChangedEvent.Subscribe(
      ::UserMoneyChangedEvent::Of(this, &GamePassPage::UserMoneyChangedEvent));
}

void GamePassPage::OnDestroy() {
  GameEventManager::OnUserMoneyChangedEvent.Unsubscribe(
      ::UserMoneyChangedEvent::Of(this, &GamePassPage::UserMoneyChangedEvent));
}

void GamePassPage::UserMoneyChangedEvent() {
  LocalText::SetNumber(titleMoney, ApplicationModel::User().MoneyCount());
}

void GamePassPage::Open() {
  // A call while the screen is up does nothing; it would otherwise draw a second reward and
  // promise that as well.
  if (!content || content->ActiveSelf()) return;
  content->SetActive(true);
  titleGroup->SetActive(true);
  passGroup->SetActive(true);
  // Drawn once and kept, so that the label, the promise and the coin flight agree.
  rewardMoneyCount = ff::App::Current().GetRandom().Range(30, 40);
  LocalText::SetNumber(rewardMoneyText, rewardMoneyCount, "+");
  // Promised now: the level is won, so its coins are paid even if the run ends first.
  PendingCoins::Promise(kProductType, rewardMoneyCount);
  ShowPassGroup();
  UserMoneyChangedEvent();
  // Collecting the previous reward left both buttons disabled.
  collectMoneyBtn->SetInteractable(true);
  openFoodPageBtn->SetInteractable(true);
  if (openEffect) openEffect->SetActive(true);
  if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayCompleted();
  if (foodSchedule) {
    if (foodSchedule->CheckRewardFoodExist()) foodSchedule->Show();
    else foodSchedule->GetNode().SetActive(false);
  }
}

void GamePassPage::ShowPassGroup() {
  passGroup->SetActive(true);
  ff::TweenManager& tweens = ff::Tweens();
  UserDataModel& user = ApplicationModel::User();
  // The food button needs a handler, enough coins and a locked food besides the reward one. With
  // 120 coins and a price of 100 the difference is 20, which passes; a difference of 0 passes too.
  const bool canBuy = openFoodPage && user.MoneyCount() - user.UnlockFoodInFoodPageCostMoney() >= 0 &&
                      !ApplicationModel::GetLockFoodListExceptRewardFood().empty();
  auto popIn = [&tweens](ff::Node* n, float growSeconds) {
    tweens.Scale(n, 1.1f, growSeconds).SetEase(ff::Ease::Linear).SetId(kTweenId);
    // The settling tween is returned, so a caller's OnComplete fires after its 0.4 s delay and 0.2
    // s run.
    return tweens.Scale(n, 1.0f, 0.2f).SetDelay(0.4f).SetEase(ff::Ease::InQuad).SetId(kTweenId);
  };
  auto pulse = [](ff::Node* n) {
    // Loops without end until killed. Only one button pulses: food when it can be bought,
    // otherwise collect.
    ff::Tweens().Scale(n, 1.1f, 0.5f).SetLoops(-1, ff::LoopType::Yoyo).SetId(kTweenId);
  };
  ff::Node* food = &openFoodPageBtn->GetNode();
  ff::Node* collect = &collectMoneyBtn->GetNode();
  if (canBuy) {
    food->SetActive(true);
    food->SetLocalScale(ff::Vec3(0));
    popIn(food, 0.4f).OnComplete([food, pulse] { pulse(food); });
    popIn(rewardMoney, 0.4f);
    popIn(collect, 0.5f);
  } else {
    food->SetActive(false);
    popIn(rewardMoney, 0.4f);
    popIn(collect, 0.5f).OnComplete([collect, pulse] { pulse(collect); });
  }
}

void GamePassPage::OnNormalCollectBtnClick() {
  if (!collectMoneyBtn->Interactable()) return;
  // Switched off before the flight, so a second tap cannot start another payment.
  collectMoneyBtn->SetInteractable(false);
  // Collecting leads to the next level: no page may open over the board on the way.
  openFoodPageBtn->SetInteractable(false);
  PlayButton();
  // Runs when the coins have landed, or at once if there is no coin flight. Paying comes before
  // Close, which starts the next level.
  auto pay = [this] {
    PendingCoins::Pay(kProductType);  // the balance and the coin gain's log
    Close();
  };
  PageManager* pm = PageManager::Instance();
  if (pm && pm->flyCoin)
    pm->flyCoin->FlyCoin(rewardMoneyCount, OriginCoinModel(rewardMoneyImage), AimCoinModel(titleMoneyImage, titleMoney),
                         pay);
  else
    pay();
}

void GamePassPage::OnOpenFoodPageBtnClick() {
  if (!openFoodPageBtn->Interactable()) return;
  openFoodPageBtn->SetInteractable(false);
  PlayButton();
  if (openFoodPage) openFoodPage();
  // Stops the tweens on the collect button; the food button stays hidden until ShowPassGroup runs
  // again.
  ff::Tweens().KillTarget(&collectMoneyBtn->GetNode());
  openFoodPageBtn->GetNode().SetActive(false);
}

void GamePassPage::Close() {
  ff::Tweens().Kill(kTweenId);
  // Tweens are killed even if the screen is already down, but the next level starts only when this
  // call closes it.
  if (!content || !content->ActiveSelf()) return;
  if (openEffect) openEffect->SetActive(false);
  content->SetActive(false);
  // Comes last, when the content is already off and the screen no longer counts as up.
  if (startNextLevel) startNextLevel();
}
