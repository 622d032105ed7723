#include "services/ads/FBAdView.h"

#include "core/Log.h"
#include "services/ads/AdHost.h"
#include "services/ads/AdMediation.h"
#include "services/ads/FBAdBroker.h"

namespace Ad {

void FBAdView::BuildView() {
  // A view whose first request found no fill has shown nothing: it is let go without
  // disposing, which would hide a strip it never drew.
  if (bannerView && !(_isNoFillOn1stTime && !_hasShowed)) {
    try {
      bannerView->Dispose();
    } catch (...) {
    }
  }
  _isNoFillOn1stTime = false;
  _hasShowed = false;
  bannerView = std::make_unique<HouseBannerView>(Config(), AdMediation::inst().Config().bannerHeightPoints);
  bannerView->onLoaded = [this](float sec) { OnLoaded(sec); };
  bannerView->onFailed = [this](const std::string& reason, float sec) { OnFailed(reason, sec); };
  bannerView->onClicked = [this] { ReportClicked(); };
  bannerView->onImpression = [this] { ReportShown(); };
}

void FBAdView::Load() {
  if (!bannerView) BuildView();
  SetState(State::Loading);
  bannerView->LoadAd();
}

void FBAdView::OnLoaded(float loadSec) {
  SetState(State::Ready);
  ReportLoaded(loadSec);
  _hasShowed = true;
  _lastAutoRefreshSec = AdHost::Now();
  bannerView->Show(AdMediation::inst().BannerBottomPoints());
}

void FBAdView::OnFailed(const std::string& reason, float loadSec) {
  _isNoFillOn1stTime = !_hasShowed;
  SetState(State::Failed);
  ReportFailed(reason, loadSec);
}

void FBAdView::ShowBanner() {
  if (!bannerView) BuildView();
  Load();
  bannerView->Show(AdMediation::inst().BannerBottomPoints());
  ff::Log::Debug("ShowBanner:{}", Code());
}

void FBAdView::HideBanner() {
  // Back to the raw unit: no view, nothing shown, nothing pending.
  if (bannerView) bannerView->Hide();
  bannerView.reset();
  _isNoFillOn1stTime = false;
  _hasShowed = false;
  SetState(State::Idle);
}

void FBAdView::Tick(float now) {
  if (!bannerView || !_hasShowed || now - _lastAutoRefreshSec < FBAdBroker::autoRefreshBannerItv) return;
  _lastAutoRefreshSec = now;
  Load();
}

}  // namespace Ad
