#pragma once
#include <memory>

#include "services/ads/AdUnit.h"

namespace Ad {

// Builds the units of the "ggo" network: interstitials and rewarded videos only.
class GgoAdBroker {
 public:
  static std::unique_ptr<AdUnit> GenUnit(const AdUnitConfig& config);
};

}  // namespace Ad
