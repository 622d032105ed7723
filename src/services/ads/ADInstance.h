#pragma once
#include <string>

#include "services/ads/AdEventArgs.h"

namespace ff {
class Node;
}

// The ad back end behind BriskADManager. This base shows nothing and is never ready, so
// with it every caller takes its not-ready path; the mediation back end overrides the
// operations and reports through the raisers below.
class ADInstance {
 public:
  virtual ~ADInstance() = default;

  AdEventList OnRewardClose;
  AdEventList OnRewardComplete;
  AdEventList OnRewardSkip;
  AdEventList OnRewardReady;
  AdEventList OnRewardClick;
  AdEventList OnInterClose;
  AdEventList OnInterClick;

  virtual void InitAd(ff::Node* root) { (void)root; }
  virtual bool IsNativeReady(const std::string& scense) { (void)scense; return false; }
  virtual bool IsRewardReady(const std::string& scense) { (void)scense; return false; }
  virtual bool IsInterReady(const std::string& scense) { (void)scense; return false; }
  virtual void ShowBanner() {}
  virtual void HideBanner() {}
  virtual void ShowReward(const std::string& scense) { (void)scense; }
  virtual void ShowInter(const std::string& scense) { (void)scense; }
  virtual void ShowNative(ff::Node* nativeTemplate) { (void)nativeTemplate; }
  virtual void HideNative() {}
  virtual std::string SceneState(const std::string& scense) { (void)scense; return "unkown"; }
  virtual void LoadInter(const std::string& scense) { (void)scense; }
  virtual void LoadNative(const std::string& scense) { (void)scense; }
  virtual void LoadReward(const std::string& scense) { (void)scense; }

  // Raisers: each passes its sender and arguments on to one event list.
  void HandleRewardReady(void* sender, const AdEventArgs& args) { OnRewardReady.Send(sender, args); }
  void HandleRewardSkip(void* sender, const AdEventArgs& args) { OnRewardSkip.Send(sender, args); }
  void HandleRewardClose(void* sender, const AdEventArgs& args) { OnRewardClose.Send(sender, args); }
  void HandleAdRewarded(void* sender, const AdEventArgs& args) { OnRewardComplete.Send(sender, args); }
  void HandleAdRewardClick(void* sender, const AdEventArgs& args) { OnRewardClick.Send(sender, args); }
  void HandleAdInterClick(void* sender, const AdEventArgs& args) { OnInterClick.Send(sender, args); }
  void HandleAdInterClose(void* sender, const AdEventArgs& args) { OnInterClose.Send(sender, args); }
  void HandleNativeClick(void* sender, const AdEventArgs& args) { (void)sender, (void)args; }

  // Version text of the ad mediation, reported with the connectivity check; the
  // mediation back end sets it.
  static inline std::string version = "none";
};
