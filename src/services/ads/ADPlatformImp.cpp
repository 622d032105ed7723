/*
 * Turns a unit's configuration into an ad unit by handing it to the broker for its channel; an
 * unrecognised channel gives null, so callers must check.
 */
#include "services/ads/ADPlatformImp.h"

#include "services/ads/FBAdBroker.h"
#include "services/ads/GgoAdBroker.h"
#include "services/ads/HouseAdBroker.h"

namespace Ad {

std::unique_ptr<AdUnit> ADPlatformImp::GenUnit(const AdUnitConfig& config) {
  if (config.channel == "fb") return FBAdBroker::GenUnit(config);
  if (config.channel == "ggo") return GgoAdBroker::GenUnit(config);
  if (config.channel == "house") return HouseAdBroker::GenUnit(config);
  return nullptr;
}

}  // namespace Ad
