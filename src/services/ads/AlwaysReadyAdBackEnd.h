#pragma once
#include <string>

#include "services/ads/ADInstance.h"

// An ad back end for runs that play themselves (--autoplay): a rewarded video is always
// ready and, once shown, reports on the next frame that it was watched to the end, as a
// mediation would from its own thread. Interstitials and banners show nothing.
class AlwaysReadyAdBackEnd : public ADInstance {
 public:
  bool IsRewardReady(const std::string&) override { return true; }
  void ShowReward(const std::string& scense) override;
  // Makes the facade create this back end at its start-up.
  static void Install();
};
