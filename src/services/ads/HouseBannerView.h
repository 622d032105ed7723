#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/ads/AdConfig.h"

namespace Ad {

// The banner view of the local ad network: loads a house ad for its placement and shows
// it as the overlay's bottom strip. Loaded, failed, clicked and impression notifications
// go to whoever set them. Dropping the view drops an answer on its way; Dispose also
// takes the strip down.
class HouseBannerView {
 public:
  HouseBannerView(AdUnitConfig placement, float heightPoints);
  ~HouseBannerView();
  HouseBannerView(const HouseBannerView&) = delete;
  HouseBannerView& operator=(const HouseBannerView&) = delete;

  std::function<void(float loadSec)> onLoaded;
  std::function<void(const std::string& reason, float loadSec)> onFailed;
  std::function<void()> onClicked, onImpression;

  void LoadAd();
  // Shows the loaded ad at `bottomPoints` above the bottom edge, and every later one.
  void Show(float bottomPoints);
  void Hide();
  void Dispose();
  bool Loading() const { return loading_; }

 private:
  void Present();

  AdUnitConfig placement_;
  float heightPoints_;
  std::optional<Creative> creative_;
  bool shown_ = false;
  bool loading_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Ad
