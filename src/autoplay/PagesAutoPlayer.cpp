/*
 * Taps through the screens that follow a win, one screen per call, the topmost first: chest room,
 * surprise gift, food offer, then the completed level. Update names the screen to Say, which on a
 * change drops the old decision and starts a pause; Tap starts the same pause. Nothing is pressed
 * until the pause has run down, so one tap's effect can show before the next. The food and payment
 * callbacks set up in Awake only report and add up; they do not steer the tapping.
 */
#include "autoplay/PagesAutoPlayer.h"

#include <string>

#include "input/Input.h"
#include "model/ApplicationModel.h"
#include "model/GameEventManager.h"
#include "model/PendingCoins.h"
#include "platform/App.h"
#include "scene/Node.h"
#include "services/ads/AdOverlay.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/game/GamePassPage.h"
#include "ui/game/GamePassPageFoodReward.h"
#include "ui/game/GamePassPageFoodSchedule.h"
#include "ui/pages/GameKeyRewardPage.h"
#include "ui/pages/GameSurpriseGiftPage.h"
#include "ui/pages/KeyRewardBoxController.h"
#include "ui/pages/PageManager.h"

namespace {
bool Shown(const ff::Node* n) { return n && n->ActiveInHierarchy(); }
}  // namespace

void PagesAutoPlayer::Awake() {
  GameEventManager::OnFoodUnLockEvent.Subscribe(FoodUnLockEvent::Of(this, &PagesAutoPlayer::OnFoodUnLock));
  // Takes the single onPaid slot, replacing whatever was there; OnDestroy empties it because the
  // handler holds this. The sum is kept even with no output.
  PendingCoins::onPaid = [this](const std::string& product, int32_t coins) {
    paid += coins;
    if (out) std::fprintf(out, "paid %d coins (%s)\n", coins, product.c_str()), std::fflush(out);
  };
}

void PagesAutoPlayer::OnFoodUnLock(int32_t food) {
  if (!out) return;
  const bool known = food >= 0 && static_cast<size_t>(food) < ApplicationModel::foodList.size();
  std::fprintf(out, "unlocked food %d (%s)\n", food, known ? ApplicationModel::foodList[food].c_str() : "?");
  std::fflush(out);
}

void PagesAutoPlayer::OnDestroy() {
  PendingCoins::onPaid = nullptr;
  GameEventManager::OnFoodUnLockEvent.Unsubscribe(FoodUnLockEvent::Of(this, &PagesAutoPlayer::OnFoodUnLock));
}

void PagesAutoPlayer::Tap(ff::Node* n) {
  const ff::UiRect r = ff::RectTransform::Of(n)->ScreenRect();
  const ff::Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
  ff::Input& input = ff::App::Current().GetInput();
  input.Queue({ff::PointerEventType::Down, c});
  input.Queue({ff::PointerEventType::Up, c});
  wait = kSettleFrames;
}

bool PagesAutoPlayer::Usable(ff::Button* b) const {
  // Grown to full size: a button still popping in (or invisible at scale 0) is not tapped.
  return b && Shown(&b->GetNode()) && b->Interactable() && b->GetNode().LocalScale().x >= 0.99f;
}

void PagesAutoPlayer::Say(const char* screen) {
  // Compares addresses, not text, so each screen has to pass its literal from one place. Null,
  // passed when no screen is up, forgets the last one, so the same screen after the next win is
  // printed and decided afresh.
  if (screen == lastScreen) return;
  lastScreen = screen;
  decided = -1;
  wait = kSettleFrames;
  if (out && screen) std::fprintf(out, "screen: %s\n", screen), std::fflush(out);
}

bool PagesAutoPlayer::Watch() {
  // The draw is kept until the screen changes. Update may ask on many frames while a button fades
  // in, and a fresh draw each time could change the answer.
  if (decided < 0) decided = rng.Range(0, 2);
  return decided == 1;
}

void PagesAutoPlayer::Update() {
  PageManager* pm = PageManager::Instance();
  if (!pm) return;
  // A full-screen ad is the ad player's to close; the screens wait under it.
  if (const AdOverlay* overlay = AdOverlay::Current(); overlay && overlay->FullScreenShown()) {
    // Set again on each frame of the ad, so the full pause starts only when it has gone.
    wait = kSettleFrames;
    return;
  }
  if (wait > 0) {
    --wait;
    return;
  }
  // The topmost open screen first.
  if (GameKeyRewardPage* room = pm->keyRewardPage; room && Shown(room->content)) {
    if (Shown(room->rewardFoodPop)) {
      Say("chest room: food won");
    // wait was zero on the way here, so anything above zero means Say has just met a new screen.
    if (wait > 0) return;
      if (Usable(room->rewardFoodPopOkBtn) || (room->rewardFoodPopOkBtn->Interactable() && Shown(room->rewardFoodPop)))
        Tap(&room->rewardFoodPopOkBtn->GetNode());
      return;
    }
    Say("key chest room");
    if (wait > 0) return;
    if (Usable(room->nextButton)) {
      Tap(&room->nextButton->GetNode());
      return;
    }
    if (Shown(&room->obtainButton->GetNode()) && room->obtainButton->Interactable()) {
      if (Watch()) Tap(&room->obtainButton->GetNode());
      else if (room->noThranksButton->Interactable()) Tap(&room->noThranksButton->GetNode());
      return;
    }
    // One chest a pass: the first that is unclicked and ready is tapped, and the pause from Tap
    // comes before the next.
    for (KeyRewardBoxController* box : room->boxControllerList)
      if (!box->isClicked && box->boxBtn->Interactable()) {
        Tap(box->box);
        return;
      }
    return;
  }
  if (GameSurpriseGiftPage* gift = pm->surpriseGiftPage; gift && Shown(gift->content)) {
    Say("surprise gift");
    if (wait > 0) return;
    if (Shown(&gift->claimBtn->GetNode())) {
      if (Usable(gift->claimBtn)) Tap(&gift->claimBtn->GetNode());
      return;
    }
    if (Usable(gift->videoBtn)) {
      if (Watch()) Tap(&gift->videoBtn->GetNode());
      else if (gift->noThanksBtn->GetNode().LocalScale().x >= 0.99f) Tap(&gift->noThanksBtn->GetNode());
    }
    return;
  }
  GamePassPage* pass = pm->gamePassPage;
  if (!pass || !Shown(pass->content)) {
    Say(nullptr);
    return;
  }
  GamePassPageFoodReward* offer = pass->foodSchedule ? pass->foodSchedule->foodReward : nullptr;
  if (offer && Shown(offer->content)) {
    Say("food offer");
    if (wait > 0) return;
    // A video still loading once the decline has faded in (3.5 s on) may never come (no
    // fill, ads removed): then it is declined like any other.
    if (Watch() && !Shown(offer->loadingRewardAd))
      Tap(&offer->obtainBtn->GetNode());
    else if (offer->noThanksText->Alpha() >= 1)
      Tap(&offer->noThanksText->GetNode());
    return;
  }
  Say("level complete");
  if (wait > 0) return;
  // The schedule's tween holds this tap back only while the schedule is shown; with the schedule
  // hidden or absent, a running tween is ignored.
  if (pass->collectMoneyBtn->Interactable() && Shown(&pass->collectMoneyBtn->GetNode()) &&
      !(pass->foodSchedule && Shown(&pass->foodSchedule->GetNode()) && ff::App::Current().Tweens().IsTweening(
                                                                            GamePassPageFoodSchedule::kTweenId)))
    Tap(&pass->collectMoneyBtn->GetNode());
}
