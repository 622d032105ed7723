/*
 * Keeps at most one banner request open and puts its creative on the overlay once the view is both
 * loaded and shown. LoadAd and Show may come in either order, since both lead to Present, which
 * returns until the other has happened. Answers and clicks check a token that Dispose replaces.
 */
#include "services/ads/HouseBannerView.h"

#include "services/ads/AdMediation.h"
#include "services/ads/AdOverlay.h"

namespace Ad {

HouseBannerView::HouseBannerView(AdUnitConfig placement, float heightPoints)
    : placement_(std::move(placement)), heightPoints_(heightPoints) {}

// Dropping a view drops its pending answer; only Dispose also takes the strip down.
HouseBannerView::~HouseBannerView() = default;

void HouseBannerView::LoadAd() {
  if (loading_) return;
  loading_ = true;
  std::weak_ptr<int> self = alive_;
  AdMediation::inst().Network().Request(placement_, alive_, [this, self](std::optional<Creative> c, float sec) {
    if (self.expired()) return;
    // Cleared before the notifications, so that a handler can call LoadAd again.
    loading_ = false;
    if (!c) {
      if (onFailed) onFailed("no_fill", sec);
      return;
    }
    creative_ = std::move(c);
    if (onLoaded) onLoaded(sec);
    Present();
  });
}

void HouseBannerView::Show(float bottomPoints) {
  (void)bottomPoints;  // the strip sits on the bottom edge; the mediation gives no other offset
  shown_ = true;
  Present();
}

void HouseBannerView::Present() {
  if (!shown_ || !creative_) return;
  AdOverlay* overlay = AdMediation::inst().Overlay();
  if (!overlay) return;
  std::weak_ptr<int> self = alive_;
  overlay->ShowBanner(*creative_, heightPoints_, [this, self] {
    if (!self.expired() && onClicked) onClicked();
  });
  if (onImpression) onImpression();
}

void HouseBannerView::Hide() {
  shown_ = false;
  if (AdOverlay* overlay = AdMediation::inst().Overlay(false)) overlay->HideBanner();
}

void HouseBannerView::Dispose() {
  Hide();
  // A new token expires the pending answer, which would otherwise have cleared loading_; hence the
  // reset below.
  alive_ = std::make_shared<int>(0);
  creative_.reset();
  loading_ = false;
}

}  // namespace Ad
