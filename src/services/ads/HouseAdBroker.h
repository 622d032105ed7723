#pragma once
#include <memory>

#include "services/ads/AdUnit.h"

namespace Ad {

// Builds the units of the "house" network: interstitials and rewarded videos only.
class HouseAdBroker {
 public:
  static std::unique_ptr<AdUnit> GenUnit(const AdUnitConfig& config);
};

}  // namespace Ad
