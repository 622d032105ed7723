/*
 * Picks the unit class by ad format: banners get their own, interstitials and rewarded videos
 * share one, and native gives null, which callers must handle.
 */
#include "services/ads/FBAdBroker.h"

#include "services/ads/FBAdView.h"
#include "services/ads/FullScreenAdUnit.h"

namespace Ad {

std::unique_ptr<AdUnit> FBAdBroker::GenUnit(const AdUnitConfig& config) {
  switch (config.format) {
    case AdFormat::Banner: return std::make_unique<FBAdView>(config);
    case AdFormat::Inter:
    case AdFormat::Reward: return std::make_unique<FullScreenAdUnit>(config);
    case AdFormat::Native: return nullptr;
  }
  return nullptr;
}

}  // namespace Ad
