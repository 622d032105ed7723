#pragma once
#include <memory>

#include "services/ads/AdUnit.h"

namespace Ad {

// The network-adapter factory handed to the mediation: one unit per configured unit, by
// its channel. Null for a format the channel's network does not serve.
class ADPlatformImp {
 public:
  static std::unique_ptr<AdUnit> GenUnit(const AdUnitConfig& config);
};

}  // namespace Ad
