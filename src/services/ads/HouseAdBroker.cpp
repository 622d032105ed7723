/*
 * Makes a full-screen unit for interstitial and reward configurations; other formats get null,
 * which callers must handle.
 */
#include "services/ads/HouseAdBroker.h"

#include "services/ads/FullScreenAdUnit.h"

namespace Ad {

std::unique_ptr<AdUnit> HouseAdBroker::GenUnit(const AdUnitConfig& config) {
  if (config.format != AdFormat::Inter && config.format != AdFormat::Reward) return nullptr;
  return std::make_unique<FullScreenAdUnit>(config);
}

}  // namespace Ad
