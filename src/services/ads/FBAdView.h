#pragma once
#include <memory>

#include "services/ads/AdUnit.h"
#include "services/ads/HouseBannerView.h"

namespace Ad {

// The banner unit of the "fb" network: wraps that network's banner view. Its view is
// rebuilt for each new showing, and once something was shown it asks for a new ad every
// FBAdBroker::autoRefreshBannerItv seconds.
class FBAdView : public AdUnit {
 public:
  explicit FBAdView(AdUnitConfig config) : AdUnit(std::move(config)) {}

  void Load() override;
  void ShowBanner() override;
  void HideBanner() override;
  void Tick(float now) override;

  bool HasShowed() const { return _hasShowed; }
  bool NoFillOnFirstTime() const { return _isNoFillOn1stTime; }
  float LastAutoRefreshSec() const { return _lastAutoRefreshSec; }
  HouseBannerView* View() const { return bannerView.get(); }

 private:
  void BuildView();
  void OnLoaded(float loadSec);
  void OnFailed(const std::string& reason, float loadSec);

  bool _isNoFillOn1stTime = false;
  bool _hasShowed = false;
  float _lastAutoRefreshSec = 0;
  std::unique_ptr<HouseBannerView> bannerView;
};

}  // namespace Ad
