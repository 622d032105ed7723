#pragma once
#include <functional>
#include <memory>
#include <string>

#include "scene/Component.h"
#include "services/ads/ADInstance.h"
#include "services/ads/AdEventArgs.h"

// The game's one door to advertising. Callers ask whether a rewarded video or an
// interstitial is ready, show one, and show or hide the banner; `position` is recorded
// for analytics only. Every readiness question, show and click is logged as
// "brisk_ad_event". A rewarded video's result comes back once through the callback
// given to ShowReward: true when watched to the end, false when skipped.
class BriskADManager : public ff::Component {
 public:
  static constexpr const char* INTER_DEFAULT = "main_inter";
  static constexpr const char* REWARD_DEFAULT = "main_reward";
  static constexpr const char* NATIVE_DEFAULT = "native";
  static constexpr const char* kAdRemovedKey = "adremoved";

  using BackEndFactory = std::function<std::unique_ptr<ADInstance>()>;

  static BriskADManager* Instance();
  // Which back end the start-up creates; the mediation's QuadrelBroker unless one is set.
  static void SetBackEndFactory(BackEndFactory factory);
  // Forgets the run's start-up (tests).
  static void ResetForTests();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  bool AdRemoved() const { return adRemoved; }
  bool IsRewardReady(const std::string& position, const std::string& gameType);
  void ShowReward(const std::string& position, std::function<void(bool)> callback, const std::string& gameType);
  void ShowReward(const std::string& position, const std::string& gameType);
  bool IsInterReady(const std::string& position, const std::string& gameType);
  void ShowInter(const std::string& position, const std::string& gameType);
  void ShowBanner();
  void HideBanner();
  void RemoveAds();
  bool IsNativeAdReady(const std::string& position, const std::string& gameType);
  void ShowNative(const std::string& position, ff::Node* nativeTemplate);
  void HideNative();
  void LoadInter();
  void LoadReward();
  void LoadNative();

  // The facade's own events.
  AdEventList OnRewardClose, OnRewardComplete, OnRewardSkip, OnRewardReady, OnRewardClick;
  AdEventList OnInterClose, OnInterClick, OnNativeClick;

  // Handlers of back-end events.
  void HandleAdRewarded(void* sender, const AdEventArgs& args);
  void HandleRewardSkip(void* sender, const AdEventArgs& args);
  void HandleRewardClose(void* sender, const AdEventArgs& args);
  void HandleAdInterClose(void* sender, const AdEventArgs& args);
  void HandleRewardReady(void* sender, const AdEventArgs& args);
  void HandleAdRewardClick(void* sender, const AdEventArgs& args);
  void HandleAdInterClick(void* sender, const AdEventArgs& args);
  void HandleNativeClick(void* sender, const AdEventArgs& args);

  ADInstance* BackEnd() const { return instance.get(); }
  const std::string& CurrentPosition() const { return currentPosition; }

 private:
  void logAdEvent(const std::string& adtype, const std::string& position, const std::string& eventType,
                  const std::string& gameType);
  void OnRewardCloseHandling(void* sender, const AdEventArgs& args);
  void OnRewardCompleteHandling(void* sender, const AdEventArgs& args);
  void OnRewardSkipHandling(void* sender, const AdEventArgs& args);

  std::string currentPosition;
  bool adRemoved = false;
  std::unique_ptr<ADInstance> instance;
  std::function<void(bool)> rewardCallBack;
  bool rewardComplete = false;
  static inline bool inited = false;
};
