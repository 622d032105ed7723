/*
 * Takes a unit from Idle through Loading and Ready to Showing and back to Idle on close. Load
 * stores the creative, Show hands it to the overlay, and the close callback reports before it
 * tells the caller. The overlay and network callbacks hold a weak token to detect a destroyed
 * unit.
 */
#include "services/ads/FullScreenAdUnit.h"

#include <stdexcept>

#include "services/ads/AdHost.h"
#include "services/ads/AdMediation.h"
#include "services/ads/AdOverlay.h"

namespace Ad {

void FullScreenAdUnit::Load() {
  if (GetState() == State::Loading || GetState() == State::Ready || GetState() == State::Showing) return;
  SetState(State::Loading);
  std::weak_ptr<int> self = alive_;
  AdMediation::inst().Network().Request(Config(), alive_, [this, self](std::optional<Creative> c, float sec) {
    // The token is tested first, because GetState would read a destroyed unit.
    if (self.expired() || GetState() != State::Loading) return;
    creative_ = std::move(c);
    if (creative_) {
      SetState(State::Ready);
      ReportLoaded(sec);
    } else {
      SetState(State::Failed);
      ReportFailed("no_fill", sec);
    }
  });
}

void FullScreenAdUnit::Show(std::function<void(bool)> closed) {
  if (GetState() != State::Ready || !creative_) throw std::runtime_error(Code() + ": nothing loaded to show");
  AdOverlay* overlay = AdMediation::inst().Overlay();
  if (!overlay) throw std::runtime_error(Code() + ": no overlay to show on");
  if (overlay->FullScreenShown()) throw std::runtime_error(Code() + ": another ad is showing");
  SetState(State::Showing);
  const Creative creative = *creative_;
  // A loaded ad is used for one show; the next needs a new Load.
  creative_.reset();
  std::weak_ptr<int> self = alive_;
  auto onClose = [this, self, closed = std::move(closed)](bool watched) {
    if (self.expired()) return;
    // Idle comes before the caller's callback, so that callback can load again.
    SetState(State::Idle);
    ReportClosed();
    auto run = AdHost::Hooks().runOnMainThread;
    if (!closed) return;
    if (run)
      run([closed, watched] { closed(watched); });
    else
      closed(watched);
  };
  const AdConfig& cfg = AdMediation::inst().Config();
  if (Config().format == AdFormat::Reward) {
    overlay->ShowRewarded(creative, cfg.rewardSeconds, [this, self] {
      if (!self.expired()) ReportClicked();
    }, onClose);
  } else {
    // A click-through leaves the interstitial.
    overlay->ShowInterstitial(creative, cfg.interCloseSeconds, [this, self, overlay] {
      if (self.expired()) return;
      ReportClicked();
      // Closing the card runs onClose, which returns the unit to Idle.
      overlay->Dismiss();
    }, [onClose] { onClose(false); });
  }
  ReportShown();
}

}  // namespace Ad
