#pragma once
#include <memory>

#include "services/ads/AdUnit.h"

namespace Ad {

// Builds the units of the "fb" network: its banner view (FBAdView) and full-screen units.
class FBAdBroker {
 public:
  // Seconds between banner refreshes once one was shown; set from the ad configuration.
  static inline float autoRefreshBannerItv = 30;
  static std::unique_ptr<AdUnit> GenUnit(const AdUnitConfig& config);
};

}  // namespace Ad
