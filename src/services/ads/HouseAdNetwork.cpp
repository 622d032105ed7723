#include "services/ads/HouseAdNetwork.h"

#include "services/ads/AdHost.h"

namespace Ad {

void HouseAdNetwork::Request(const AdUnitConfig& unit, std::weak_ptr<void> owner, Answer answer) {
  // The draw happens now, so the same seed fills the same requests whatever the timing.
  const bool fill = unit.fillRate >= 1 || (unit.fillRate > 0 && random_.Value() < unit.fillRate);
  std::optional<Creative> creative;
  if (fill && !creatives_.empty()) creative = creatives_[next_++ % creatives_.size()];
  const float delay = unit.loadSeconds;
  auto deliver = [owner = std::move(owner), answer = std::move(answer), creative, delay] {
    if (!owner.expired()) answer(creative, delay);
  };
  const AdHostHooks& hooks = AdHost::Hooks();
  if (delay > 0 && hooks.runDelayed)
    hooks.runDelayed(std::move(deliver), delay);
  else if (hooks.runOnMainThread)
    hooks.runOnMainThread(std::move(deliver));
}

}  // namespace Ad
