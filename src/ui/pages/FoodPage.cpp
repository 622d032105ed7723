/*
 * Runs the food collection page. Open builds the tiles on the first visit, slides the panel in,
 * shows the balance, price and owned share, and pulses the purchase or the video button depending
 * on the coins. A purchase is handed to FoodGiftPage, and its result comes back through the food
 * unlock event, which redraws the tile and the buttons. Coins from a video are promised first and
 * paid when they land. One poll routine and videoLoadRewardReady drive the loading marker on the
 * video button.
 */
#include "ui/pages/FoodPage.h"

#include <algorithm>
#include <string>

#include "game/GameManager.h"
#include "model/ApplicationModel.h"
#include "model/GameEventManager.h"
#include "model/PendingCoins.h"
#include "model/UserDataModel.h"
#include "presentation/FlyCoinManager.h"
#include "presentation/GameAudioManager.h"
#include "presentation/LocalText.h"
#include "routine/Routine.h"
#include "scene/Node.h"
#include "services/ads/BriskADManager.h"
#include "services/analytics/StatisticsController.h"
#include "tween/TweenManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiMeshes.h"
#include "ui/pages/FoodGiftPage.h"
#include "ui/pages/FoodPageFoodFrame.h"
#include "ui/pages/PageManager.h"
#include "ui/pages/SlidePanel.h"

namespace {

constexpr float kPollSeconds = 0.5f;
constexpr const char* kProductType = "extra_coin";

void PlayButtonSound() {
  if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayButton();
}

bool RewardReady(const char* position) {
  BriskADManager* ads = BriskADManager::Instance();
  return ads && ads->IsRewardReady(position, "default");
}

UserDataModel& User() { return ApplicationModel::User(); }

// Compares counts only, so it relies on the owned list holding no food twice.
bool EverythingOwned() { return User().UnlockFoodList().size() >= ApplicationModel::foodList.size(); }

}  // namespace

void FoodPage::Awake() {
  GameEventManager::OnFoodUnLockEvent.Subscribe(FoodUnLockEvent::Of(this, &FoodPage::OnFoodUnLockEvent));
}

void FoodPage::OnDestroy() {
  GameEventManager::OnFoodUnLockEvent.Unsubscribe(FoodUnLockEvent::Of(this, &FoodPage::OnFoodUnLockEvent));
}

void FoodPage::CreateFoodFrames() {
  initFoodComplete = false;
  foodFrameList.clear();
  // Without a template or a parent the flag stays false, so the next Open tries again.
  if (!foodFrameTemplate || !scollContent) return;
  for (size_t i = 0; i < ApplicationModel::foodList.size(); ++i) {
    FoodPageFoodFrame* frame = foodFrameTemplate(scollContent);
    if (!frame) continue;
    frame->Init(static_cast<int32_t>(i));
    foodFrameList.push_back(frame);
  }
  initFoodComplete = true;
}

bool FoodPage::IsOpen() const { return slide && slide->IsOpen(); }

// Refreshes every number and the progress bar, and returns the price so that the caller can
// compare it with the balance.
int32_t FoodPage::ChangeProcress() {
  UserDataModel& user = User();
  LocalText::SetNumber(titleMoneyText, user.MoneyCount());
  const int32_t price = user.UnlockFoodInFoodPageCostMoney();
  LocalText::SetNumber(obtainFoodMoneyText, price);
  const size_t owned = user.UnlockFoodList().size();
  const size_t total = ApplicationModel::foodList.size();
  // An empty food list counts as a share of 0 instead of dividing by zero.
  const float share = total ? static_cast<float>(owned) / static_cast<float>(total) : 0.0f;
  if (procress && processStart && processEnd) {
    const float x0 = processStart->LocalPosition().x, x1 = processEnd->LocalPosition().x;
    ff::Vec3 p = procress->LocalPosition();
    // Places the marker between the two end nodes: with ends at -200 and 200 and 15 of 60 foods
    // owned, the share is 0.25 and x is -100.
    p.x = share * (x1 - x0) + x0;
    procress->SetLocalPosition(p);
  }
  if (procressFill) procressFill->SetFillAmount(share);
  if (procressText) LocalText::Set(procressText, "foods.owned", {{"owned", std::to_string(owned)}, {"total", std::to_string(total)}});
  return price;
}

// Swings from the scale the button has now, so callers bring it to 1 first: Open sets it, and
// StopPulse does so before a restart.
void FoodPage::Pulse(ff::Button* button) {
  if (!button) return;
  ff::Tweens().Scale(button->NodePtr(), 1.1f, 0.5f).SetLoops(-1, ff::LoopType::Yoyo).SetId(kTweenId);
}

// Kills by target rather than by kTweenId, which the other button's pulse shares.
void FoodPage::StopPulse(ff::Button* button) {
  if (!button) return;
  ff::Tweens().KillTarget(button->NodePtr());
  button->GetNode().SetLocalScale(ff::Vec3(1));
}

void FoodPage::SetInteractable(bool on) {
  if (obtainFoodBtn) obtainFoodBtn->SetInteractable(on);
  if (obtainMoneyVideoBtn) obtainMoneyVideoBtn->SetInteractable(on);
}

void FoodPage::Open() {
  if (!slide || IsOpen()) return;
  // The tiles and their models are built on the first visit: a player who never opens
  // the collection never pays for them.
  if (!initFoodComplete) CreateFoodFrames();
  slide->SlideIn();
  const int32_t price = ChangeProcress();
  LocalText::SetNumber(obtainMoneyVideoText, kVideoCoins, "+");
  // Cleared before any poll starts, because the poll ends as soon as it finds this set.
  videoLoadRewardReady = false;
  if (obtainMoneyVideoBtn) obtainMoneyVideoBtn->GetNode().SetLocalScale(ff::Vec3(1));
  if (obtainFoodBtn) obtainFoodBtn->GetNode().SetLocalScale(ff::Vec3(1));
  // Having exactly the price is enough: with a price of 100, 99 coins pulse the video button and
  // show the cover, 100 pulse the purchase button.
  const bool short_ = User().MoneyCount() < price;
  // With nothing left on sale neither button pulses, no poll starts and the purchase button is
  // disabled.
  if (!ApplicationModel::GetLockFoodListExceptRewardFood().empty()) {
    Pulse(short_ ? obtainMoneyVideoBtn : obtainFoodBtn);
    if (obtainFoodCover) obtainFoodCover->SetActive(short_);
    if (RewardReady("extra_coin")) {
      videoLoadRewardReady = true;
      if (obtainMoneyVideoBtnLoadReward) obtainMoneyVideoBtnLoadReward->SetActive(false);
    } else {
      StartReadinessPoll();
    }
    if (obtainFoodBtn) obtainFoodBtn->SetInteractable(true);
  } else if (obtainFoodBtn) {
    obtainFoodBtn->SetInteractable(false);
  }
  if (obtainMoneyVideoBtn) obtainMoneyVideoBtn->SetInteractable(true);
  // Comes after SlideIn, as culling does nothing while the page is closed.
  CullTiles();
  StatisticsController::LogEvent("game_book_page_show");
}

void FoodPage::StartReadinessPoll() {
  if (obtainMoneyVideoBtnLoadReward) obtainMoneyVideoBtnLoadReward->SetActive(true);
  // Stopping the earlier poll first keeps a single one running, however often this is called.
  StopRoutine(checkRewardIsReadyHandle);
  checkRewardIsReadyHandle = StartRoutine(CheckRewardIsReady());
}

ff::Routine FoodPage::CheckRewardIsReady() {
  while (true) {
    co_await ff::WaitSeconds{kPollSeconds};
    // Tested after the wait, since the page may have closed or a video been found during it. A
    // poll left over from a closed page ends here.
    if (videoLoadRewardReady || !IsOpen()) co_return;
    videoLoadRewardReady = RewardReady("mute");
    if (videoLoadRewardReady) {
      if (obtainMoneyVideoBtnLoadReward) obtainMoneyVideoBtnLoadReward->SetActive(false);
      co_return;
    }
  }
}

void FoodPage::Close() {
  // Ends both pulses by their shared id. The buttons may stop in mid-swing; Open sets their scale
  // back to 1.
  ff::Tweens().Kill(kTweenId);
  StopRoutine(checkRewardIsReadyHandle);
  // The end of the slide's close fade hides the content and gives the board lock back
  // before it calls here; a direct call closes through the slide.
  if (IsOpen() && slide) slide->CloseNow();
}

void FoodPage::OnObtainBtnClick() {
  PlayButtonSound();
  const int32_t price = User().UnlockFoodInFoodPageCostMoney();
  // The purchase button stays usable when coins are short, and FoodGiftPage takes the price
  // without comparing it with the balance, so the check has to be here.
  if (User().MoneyCount() < price || ApplicationModel::GetLockFoodListExceptRewardFood().empty()) return;
  PageManager* pm = PageManager::Instance();
  if (pm && pm->foodGiftPage) pm->foodGiftPage->Open();
  StatisticsController::LogEvent("game_random_furniture_click");
}

void FoodPage::OnVideoBtnClick() {
  PlayButtonSound();
  BriskADManager* ads = BriskADManager::Instance();
  if (!ads || !ads->IsRewardReady("mute", "default")) {
    // No video yet: the marker comes back and the poll looks again.
    videoLoadRewardReady = false;
    StartReadinessPoll();
    return;
  }
  // Both buttons are off while the video is up. This comes before ShowReward, whose answer turns
  // them on again and might come at once.
  SetInteractable(false);
  ads->ShowReward(
      "extra_coin",
      [page = ff::Weak<FoodPage>(this)](bool complete) {
        // Promised at once and paid when the coins land: a run that ends meanwhile pays
        // them at the next start. Two videos' coins may be in the air together.
        if (complete) PendingCoins::AddToPromise(kProductType, kVideoCoins);
        // The promise above is made even when the page is gone; everything below needs the page.
        FoodPage* self = page.Get();
        if (!self) return;
        if (complete) {
          PageManager* pm = PageManager::Instance();
          // Holds the page weakly, as it may go while the coins fly; the payment does not depend
          // on it. Without a coin flight it is called directly, so the promise is paid on both
          // paths.
          auto landed = [page] {
            PendingCoins::Pay(kProductType, kVideoCoins);  // the balance and the coin gain's log
            FoodPage* p = page.Get();
            if (p && !EverythingOwned() && User().MoneyCount() >= User().UnlockFoodInFoodPageCostMoney() &&
                p->obtainFoodCover)
              p->obtainFoodCover->SetActive(false);
          };
          if (pm && pm->flyCoin)
            pm->flyCoin->FlyCoin(kVideoCoins, OriginCoinModel(self->obtainVideoMoneyImage),
                                 AimCoinModel(self->titleMoney, self->titleMoneyText), landed);
          else
            landed();
        }
        // Reached for a video broken off as well as a finished one, so the buttons always come
        // back on a living page.
        self->SetInteractable(true);
        // The video was used up: look for the next one.
        self->videoLoadRewardReady = false;
        // A closed page needs no poll; the next Open asks again and starts one if needed.
        if (self->IsOpen()) self->StartReadinessPoll();
      },
      "default");
  StatisticsController::LogEvent("game_video_button_click", AttributeMap{{"name", std::string("extra_coin")}});
}

void FoodPage::OnFoodUnLockEvent(int32_t foodIndex) {
  // The tile is redrawn even while the page is closed, because tiles are kept between visits.
  // Before the first visit there are none to redraw.
  if (initFoodComplete && foodIndex >= 0 && static_cast<size_t>(foodIndex) < foodFrameList.size())
    foodFrameList[foodIndex]->Reflash(true);
  if (!IsOpen()) return;
  // FoodGiftPage takes the coins before it unlocks the food, so the balance read from here on is
  // already the reduced one.
  const int32_t price = ChangeProcress();
  if (EverythingOwned()) {
    StopPulse(obtainFoodBtn);
    StopPulse(obtainMoneyVideoBtn);
    if (obtainFoodCover) obtainFoodCover->SetActive(true);
    return;
  }
  // Another food is still affordable, so the pulse and the cover stay as they are.
  if (User().MoneyCount() >= price) return;
  StopPulse(obtainFoodBtn);
  if (obtainFoodCover) obtainFoodCover->SetActive(true);
  videoLoadRewardReady = RewardReady("mute");
  if (videoLoadRewardReady) {
    // The button may be pulsing already; stopping it first avoids two tweens on one scale and
    // restarts the swing from 1.
    StopPulse(obtainMoneyVideoBtn);
    Pulse(obtainMoneyVideoBtn);
    if (obtainMoneyVideoBtnLoadReward) obtainMoneyVideoBtnLoadReward->SetActive(false);
  } else {
    // Short of coins with no video yet: the video button still asks to be used once
    // one is there.
    StopPulse(obtainMoneyVideoBtn);
    Pulse(obtainMoneyVideoBtn);
    StartReadinessPoll();
  }
}

void FoodPage::Update() { CullTiles(); }

// Switches the food meshes off for tiles outside the viewport. It runs every frame, as scrolling
// moves the tiles, and compares both rectangles in screen space.
void FoodPage::CullTiles() {
  if (!viewport || !IsOpen()) return;
  ff::RectTransform* view = ff::RectTransform::Of(viewport);
  if (!view) return;
  const ff::UiRect window = view->ScreenRect();
  for (FoodPageFoodFrame* frame : foodFrameList) {
    ff::RectTransform* r = ff::RectTransform::Of(frame->NodePtr());
    if (!r) continue;
    const ff::UiRect tile = r->ScreenRect();
    // Half a tile of margin: a tile scrolled in this frame is drawn already.
    const float m = tile.height * 0.5f;
    // With a window from 0 to 1000 and tiles 200 high the margin is 100: a tile starting at 1050
    // is still drawn, one at 1150 is not. The same margin serves sideways.
    const bool seen = tile.XMax() > window.x - m && tile.x < window.XMax() + m && tile.YMax() > window.y - m &&
                      tile.y < window.YMax() + m;
    // Only the mesh component is switched. The tile's node stays active, so its rectangle can be
    // tested again next frame.
    if (auto* meshes = frame->foodRoot ? frame->foodRoot->Parent()->GetComponent<ff::UiMeshes>() : nullptr)
      meshes->SetEnabled(seen);
  }
}

// This and the three handlers below keep no state of the page; they hand the call to the slide and
// do nothing without one.
void FoodPage::OnCloseBeginSlide() {
  if (slide) slide->OnCloseBeginSlide();
}
void FoodPage::OnCloseSlide() {
  if (slide) slide->OnCloseSlide();
}
void FoodPage::OnCloseEndSlide() {
  if (slide) slide->OnCloseEndSlide();
}
void FoodPage::OnPanelCloseEndSlide() {
  if (slide) slide->OnPanelCloseEndSlide();
}
