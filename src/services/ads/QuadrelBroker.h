#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "services/ads/ADInstance.h"
#include "services/ads/AdHost.h"
#include "services/ads/NativeAdView.h"

// The game's ad back end: turns every back-end operation into a call on the ad mediation
// (AdMediation), hands the mediation its hooks at set-up, and turns the mediation's reports
// into the back end's raisers. A rewarded show reports its outcome (watched or skipped)
// and then its close, once; every callback arrives on the main thread. A show whose
// outcome has not come within the video's length and kRewardOutcomeMarginSeconds ends
// there: a card still up is taken down (watched when its video has played), and with
// none up it is a skip. A later outcome for it is dropped.
class QuadrelBroker : public ADInstance {
 public:
  static constexpr const char* kConfigResource = "Json/cfg/AdCfg";
  static constexpr const char* kBannerUnit = "banner";
  static constexpr float kRewardOutcomeMarginSeconds = 10;

  ~QuadrelBroker() override;

  void InitAd(ff::Node* root) override;
  bool IsNativeReady(const std::string& scense) override;
  bool IsRewardReady(const std::string& scense) override;
  bool IsInterReady(const std::string& scense) override;
  void ShowBanner() override;
  void HideBanner() override;
  void ShowReward(const std::string& scense) override;
  void ShowInter(const std::string& scense) override;
  void ShowNative(ff::Node* nativeTemplate) override;
  void HideNative() override;
  std::string SceneState(const std::string& scense) override;
  void LoadInter(const std::string& scense) override;
  void LoadNative(const std::string& scense) override;
  void LoadReward(const std::string& scense) override;

  // One report of an ad unit event from the mediation.
  void CollectAdData(const std::string& strEvent, const std::string& source, const std::string& unit,
                     const std::string& reason, float loadSec, const std::string& game, int fcnt, int ftotal,
                     const std::string& scene, const std::string& group);

  bool RewardReadyFlag() const { return isRewardReady; }
  const std::string& RewardName() const { return rewardName; }

 private:
  Ad::NativeAdView* _nativeWrapper = nullptr;
  ff::Node* NativeTemplate = nullptr;
  bool isRewardReady = false;
  std::string rewardName;
  void EndRewardShow(uint64_t show, const std::string& scense, bool watched);

  bool bannerWanted = false;  // shown and not hidden since
  uint64_t lastRewardShow = 0;
  uint64_t openRewardShow = 0;  // the rewarded show waiting for its outcome, 0 for none
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
