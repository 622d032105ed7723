/*
 * Turns button taps, desktop keys and game events into calls on the board, the hint, the pages and
 * the ads. Events arrive through subscriptions held from Awake to OnDestroy: a level start resets
 * the HUD and grows its buttons in, a win shrinks them away. What has no event here is polled in
 * Update: video readiness, reward screens and keys. The button handlers do their own checks, so
 * keys and taps can share them.
 */
#include "ui/game/GamePage.h"

#include <string>

#include "game/GameManager.h"
#include "game/HoldModel.h"
#include "input/Input.h"
#include "model/GameEventManager.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "presentation/GameAudioManager.h"
#include "presentation/LocalText.h"
#include "render/Camera.h"
#include "scene/Node.h"
#include "services/ads/AdOverlay.h"
#include "services/ads/BriskADManager.h"
#include "services/analytics/StatisticsController.h"
#include "tween/TweenManager.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/game/GamePageHint.h"
#include "ui/game/GamePageKeys.h"
#include "ui/game/GamePassPage.h"
#include "ui/game/GamePassPromptController.h"
#include "ui/pages/FoodPage.h"
#include "ui/pages/GameKeyRewardPage.h"
#include "ui/pages/GameSurpriseGiftPage.h"
#include "ui/pages/PageManager.h"
#include "ui/pages/SettingPage.h"

namespace {

void PlayButtonSound() {
  if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayButton();
}

// A missing button is skipped. OutBack overshoots the target before settling, which makes a
// growing button pop; a shrinking one keeps the tween's default ease.
void ScaleButton(ff::Button* b, float to, bool grow) {
  if (!b) return;
  auto t = ff::Tweens().Scale(b->NodePtr(), to, 0.4f);
  if (grow) t.SetEase(ff::Ease::OutBack);
}

}  // namespace

// A missing GameManager counts as blocked, so a caller that gets past this test had one at that
// moment.
bool GamePage::Blocked() {
  const GameManager* gm = GameManager::Instance();
  return !gm || gm->LockCnt() > 0 || gm->PassGame();
}

void GamePage::Awake() {
  GameEventManager::OnGameStartEvent.Subscribe(GameStartEvent::Of(this, &GamePage::OnGameStartEvent));
  GameEventManager::OnFoodLoadFinishedEvent.Subscribe(
      FoodLoadFinishedEvent::Of(this, &GamePage::OnFoodLoadFinishedEvent));
  GameEventManager::OnGamePassEvent.Subscribe(GamePassEvent::Of(this, &GamePage::OnGamePassEvent));
  GameEventManager::OnUserMoneyChangedEvent.Subscribe(
      UserMoneyChangedEvent::Of(this, &GamePage::OnUserMoneyChangedEvent));
}

// Each delegate is built afresh from the same object and method as in Awake. The two lists must
// stay in step, or the bus would keep calling a page that is gone.
void GamePage::OnDestroy() {
  GameEventManager::OnGameStartEvent.Unsubscribe(GameStartEvent::Of(this, &GamePage::OnGameStartEvent));
  GameEventManager::OnFoodLoadFinishedEvent.Unsubscribe(
      FoodLoadFinishedEvent::Of(this, &GamePage::OnFoodLoadFinishedEvent));
  GameEventManager::OnGamePassEvent.Unsubscribe(GamePassEvent::Of(this, &GamePage::OnGamePassEvent));
  GameEventManager::OnUserMoneyChangedEvent.Unsubscribe(
      UserMoneyChangedEvent::Of(this, &GamePage::OnUserMoneyChangedEvent));
}

// The buttons wait at scale 0 so that OnGameStartEvent has something to grow; they stay out of
// sight until it runs.
void GamePage::OnEnable() {
  if (skipBtn) skipBtn->GetNode().SetLocalScale(ff::Vec3(0));
  if (unDOBtn) unDOBtn->GetNode().SetLocalScale(ff::Vec3(0));
  if (hint && hint->hintBtn) hint->hintBtn->GetNode().SetLocalScale(ff::Vec3(0));
  OnUserMoneyChangedEvent();
}

void GamePage::Start() {
  // The first enabling happens as the page is created, before the scene sets its fields.
  OnUserMoneyChangedEvent();
}

void GamePage::Update() {
  // The skip is paid for by a video: with none to show (none loaded yet, or a run without
  // ads) it is greyed, as undo is with nothing to take back. The quiet check logs nothing.
  if (skipBtn) {
    BriskADManager* ads = BriskADManager::Instance();
    skipBtn->SetInteractable(ads && ads->IsRewardReady("mute", "default"));
  }
  // Polled each frame, so the row returns by itself once the last reward screen is down, whichever
  // way it closed.
  if (bottomBar) bottomBar->SetActive(!RewardScreenUp());
  // Desktop keys take the same paths as the buttons. A full-screen ad covers every
  // screen: nothing under it hears a key.
  if (const AdOverlay* ad = AdOverlay::Current(); ad && ad->FullScreenShown()) return;
  const ff::Input& in = ff::App::Current().GetInput();
  PageManager* pm = PageManager::Instance();
  // Esc is handled before the blocked test, so a page can be closed while the board is busy or
  // won. The return keeps one frame from closing the last page and then also passing the open-page
  // test below with another key.
  if (in.KeyDownThisFrame(ff::KeyCode::Escape)) {
    if (pm) pm->CloseTopPage();
    return;
  }
  // Under an open page only that page's own key (Esc) acts. A finger holding a stack
  // cannot press a button either, so the board keys wait for it to let go. A key that
  // can do nothing gives no button sound.
  if (Blocked() || (pm && pm->OpenPageCount() > 0) || HoldModel::Instance().isHold) return;
  if (hint && in.KeyDownThisFrame(ff::KeyCode::H)) hint->OnHintBtnClick();
  // The undo button's flag guards both keys, since InteractableUnDo sets undo and reset together.
  if (!unDOBtn || !unDOBtn->Interactable()) return;
  // With both keys down in one frame only the undo runs. Ctrl is accepted with Z but rules out R.
  if (in.KeyDownThisFrame(ff::KeyCode::Z)) OnUNDOBtnClick();
  else if (in.KeyDownThisFrame(ff::KeyCode::R) && !in.CtrlHeld()) OnResetBtnClick();
}

// Looks at each page's content, not at the page object: a page that exists with its content
// switched off counts as down.
bool GamePage::RewardScreenUp() {
  const PageManager* pm = PageManager::Instance();
  if (!pm) return false;
  auto up = [](const ff::Node* content) { return content && content->ActiveSelf(); };
  return (pm->gamePassPage && up(pm->gamePassPage->content)) ||
         (pm->keyRewardPage && up(pm->keyRewardPage->content)) ||
         (pm->surpriseGiftPage && up(pm->surpriseGiftPage->content));
}

void GamePage::InteractableUnDo(bool interactable) {
  if (unDOBtn) unDOBtn->SetInteractable(interactable);
  if (resetBtn) resetBtn->SetInteractable(interactable);
}

void GamePage::FlyKey(ff::Vec3 screenPosition) {
  if (!keyGroup) return;
  keyGroup->GetNode().SetActive(true);
  // Without a camera the screen point itself serves as the world point. The z is then dropped, so
  // the key flies in the plane z = 0.
  const ff::Vec3 world = uiCamera ? uiCamera->ScreenToWorldPoint(screenPosition) : screenPosition;
  // The row may be destroyed before the flight ends, hence the weak reference. When no key can
  // fly, the callback runs at once and the row is hidden again within this call.
  keyGroup->FlyObtainedKey({world.x, world.y, 0}, [row = ff::Weak<GamePageKeys>(keyGroup)] {
    if (GamePageKeys* k = row.Get()) k->GetNode().SetActive(false);
  });
}

void GamePage::OnUNDOBtnClick() {
  if (GameManager* gm = GameManager::Instance()) {
    // Read before the undo starts: with one move made, the count could already be 0 afterwards and
    // the hint would not hear of the take-back.
    const bool takesBack = gm->AcceptsInput() && gm->MovesMade() > 0;
    gm->UNDOOption();
    if (takesBack && hint) hint->OnTakeBack(false);
  }
  PlayButtonSound();
}

void GamePage::OnResetBtnClick() {
  if (GameManager* gm = GameManager::Instance()) {
    const bool takesBack = gm->AcceptsInput() && gm->MovesMade() > 0;
    // ResetOption gives a routine that can go on over later frames; the hint is told as it begins,
    // not when it ends.
    StartRoutine(gm->ResetOption());
    if (takesBack && hint) hint->OnTakeBack(true);
  }
  PlayButtonSound();
}

void GamePage::OnSkipBtnClick() {
  if (Blocked()) return;
  PlayButtonSound();
  BriskADManager* ads = BriskADManager::Instance();
  // Asked again at the tap, because the state that Update last saw may have changed since.
  if (!ads || !ads->IsRewardReady("skip", "default")) return;
  // The level is skipped only if the video was watched. The callback captures nothing and looks
  // the manager up again, as it may run much later.
  ads->ShowReward(
      "skip",
      [](bool watched) {
        if (!watched) return;
        if (GameManager* gm = GameManager::Instance()) gm->SkipLevel();
      },
      "default");
  const GameManager* gm = GameManager::Instance();
  // Logged once the video has been asked for, whether or not it is watched to the end. Without a
  // manager the stage is 0.
  StatisticsController::LogEvent("game_video_button_click",
                                 AttributeMap{
                                     {"name", std::string("skip")},
                                     {"stage", std::to_string(gm ? gm->LvId() : 0)},
                                 });
}

void GamePage::OnFoodBtnClick() {
  // The sound comes before the test, so a blocked tap is still heard here; skip and settings stay
  // silent then.
  PlayButtonSound();
  if (Blocked()) return;
  if (PageManager* pm = PageManager::Instance(); pm && pm->foodPage) pm->foodPage->Open();
}

void GamePage::OnSettingBtnClick() {
  if (Blocked()) return;
  PlayButtonSound();
  if (PageManager* pm = PageManager::Instance(); pm && pm->settingPage) pm->settingPage->Open();
}

void GamePage::OnGameStartEvent(int32_t lvId) {
  if (levelText) {
    levelText->GetNode().SetActive(true);
    LocalText::Set(levelText, "hud.level", {{"level", std::to_string(lvId)}});
  }
  // A new level has no moves to take back, so both buttons start greyed.
  InteractableUnDo(false);
  if (keyGroup) keyGroup->ReflashKey();
  clipStep = 0;
  ScaleButton(skipBtn, 1, true);
  ScaleButton(unDOBtn, 1, true);
  if (hint) ScaleButton(hint->hintBtn, 1, true);
}

void GamePage::OnGamePassEvent() {
  ScaleButton(skipBtn, 0, false);
  ScaleButton(unDOBtn, 0, false);
  if (hint) ScaleButton(hint->hintBtn, 0, false);
}

void GamePage::OnFoodLoadFinishedEvent() {
  // The prompt is set up from this event rather than at the level start, when the foods may still
  // be loading.
  if (passPrompt) passPrompt->Init();
}

void GamePage::OnUserMoneyChangedEvent() {
  if (!foodBtnRedDot) return;
  const UserDataModel& user = UserDataModel::Instance();
  // Having exactly the price is enough: at a cost of 100, a balance of 100 lights the dot and 99
  // does not.
  foodBtnRedDot->SetActive(user.MoneyCount() >= user.UnlockFoodInFoodPageCostMoney());
}
