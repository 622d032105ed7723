#pragma once
#include <memory>
#include <optional>

#include "services/ads/AdUnit.h"

namespace Ad {

// An interstitial or rewarded-video unit of any network: loads a house ad and shows it as
// the overlay's full-screen card. A rewarded close reports whether the video was watched
// to the end; the close runs through the mediation's main-thread runner.
class FullScreenAdUnit : public AdUnit {
 public:
  explicit FullScreenAdUnit(AdUnitConfig config) : AdUnit(std::move(config)) {}

  void Load() override;
  // Throws std::runtime_error when nothing is loaded or there is nowhere to draw.
  void Show(std::function<void(bool)> closed) override;

 private:
  std::optional<Creative> creative_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Ad
