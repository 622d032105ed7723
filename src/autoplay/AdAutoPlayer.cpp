/*
 * Watches for a full-screen ad card each frame, taps its close button when the time is right, and
 * reports a level left through the HUD's skip button. Update returns true while a card shows so
 * that its caller holds the board. TrySkipLevel stores the level in skipAsked_, and NoteSkip
 * settles it on a later Update.
 */
#include "autoplay/AdAutoPlayer.h"

#include "game/GameManager.h"
#include "platform/App.h"
#include "scene/Node.h"
#include "services/ads/AdOverlay.h"
#include "services/ads/BriskADManager.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/game/GamePage.h"
#include "ui/pages/PageManager.h"

namespace {
void Tap(ff::Button* button) {
  const ff::Vec2 p = ff::RectTransform::Of(&button->GetNode())->ScreenRect().Center();
  ff::Input& input = ff::App::Current().GetInput();
  input.Queue({ff::PointerEventType::Down, p});
  input.Queue({ff::PointerEventType::Up, p});
}
}  // namespace

void AdAutoPlayer::NoteSkip() {
  const GameManager* gm = GameManager::Instance();
  if (skipAsked_ < 0 || !gm) return;
  // Asked on level 4: while LvId() still reads 4 only a win drops the request. Once it reads
  // another number, the line is printed for 4.
  if (gm->LvId() == skipAsked_) {
    if (gm->PassGame()) skipAsked_ = -1;  // the video closed early and the level was won by play
    return;
  }
  // A skip starts the next level at once: the level was left without a win.
  if (out_) {
    std::fprintf(out_, "level %d: skipped by the video button\n", skipAsked_);
    std::fflush(out_);
  }
  skipAsked_ = -1;
}

bool AdAutoPlayer::Update() {
  NoteSkip();
  const AdOverlay* overlay = AdOverlay::Current();
  if (!overlay || !overlay->FullScreenShown()) {
    cardFrames_ = 0;
    waitFrames_ = 0;
    return false;
  }
  // Decided once, on the card's first frame, so later frames cannot count the same video again;
  // videos 3, 6 and 9 are closed early.
  if (cardFrames_++ == 0 && overlay->RewardedShown()) closeEarly_ = ++videos_ % kEarlyCloseEvery == 0;
  if (waitFrames_ > 0) {
    --waitFrames_;
    return true;
  }
  const AdCardsView& view = overlay->View();
  if (overlay->InterstitialShown()) {
    if (!view.inter.close->Interactable()) return true;
    Tap(view.inter.close);
    ++interstitials_;
  } else if (closeEarly_ ? cardFrames_ >= kEarlyCloseFrames : overlay->RewardPlayed()) {
    Tap(view.reward.close);
    ++(closeEarly_ ? skipped_ : watched_);
  } else {
    return true;
  }
  // Keeps the next three calls from tapping and counting the same card twice.
  waitFrames_ = 3;
  return true;
}

bool AdAutoPlayer::TrySkipLevel(int32_t lvId) {
  if (lvId % kSkipEveryLevels != 0 || lvId == lastSkipLevel_) return false;
  BriskADManager* ads = BriskADManager::Instance();
  PageManager* pages = PageManager::Instance();
  if (!ads || !pages || !pages->gamePage || !pages->gamePage->skipBtn) return false;
  ff::Button* skip = pages->gamePage->skipBtn;
  if (!skip->IsActiveAndEnabled() || !skip->Interactable() || !ads->IsRewardReady("mute", "default")) return false;
  // Set only when the tap is made, so a level with no video ready yet is tried again on later
  // calls.
  lastSkipLevel_ = lvId;
  skipAsked_ = lvId;
  Tap(skip);
  return true;
}
