#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/Random.h"
#include "services/ads/AdConfig.h"

namespace Ad {

// The ad inventory behind every network broker: the game's own house ads. A request is
// answered after the unit's load delay, through the mediation's delayed runner (so on the
// main thread, never inside the call), with a creative or with no fill by the unit's
// fill rate. Answers for an owner that has gone are dropped.
class HouseAdNetwork {
 public:
  using Answer = std::function<void(std::optional<Creative>, float loadSec)>;

  void SetCreatives(std::vector<Creative> creatives) { creatives_ = std::move(creatives); }
  void Seed(uint64_t seed) { random_.Seed(seed); }

  void Request(const AdUnitConfig& unit, std::weak_ptr<void> owner, Answer answer);

 private:
  std::vector<Creative> creatives_;
  size_t next_ = 0;
  ff::Random random_{0x5eed};
};

}  // namespace Ad
