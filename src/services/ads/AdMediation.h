#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "services/ads/AdConfig.h"
#include "services/ads/AdUnit.h"
#include "services/ads/HouseAdNetwork.h"
#include "services/ads/NativeAdView.h"

class AdOverlay;

// The local ad mediation. Deployed with the ad configuration, it builds one unit per
// configured unit through the network-adapter factory, loads a scene's units when asked,
// answers whether a scene has an ad ready, shows the first ready unit of a scene, and
// reports every unit event to its host through the hooks given to AdHost::Init
// (collectAdData). Everything runs on the main thread; answers from the network arrive
// through the host's main-thread runners, never inside the call that asked.
//
// A full-screen scene whose units all found no fill asks again after `retrySeconds`.
// Before a successful Deploy (or after a failed one) no scene is ever available.
class AdMediation {
 public:
  static AdMediation& inst();
  // Drops the mediation; the next inst() is a fresh one.
  static void Shutdown();

  // How the inventory fills (--ads) and the seed of its fill draws; read at Deploy.
  static void SetFillMode(Ad::FillMode mode);
  static Ad::FillMode GetFillMode();
  static void SetSeed(uint64_t seed);

  // False, with one line on standard error, for a configuration that cannot be used.
  bool Deploy(const std::string& cfgText);
  bool Deployed() const { return deployed_; }
  const Ad::AdConfig& Config() const { return config_; }
  // The mediation's version: the configuration's, "none" before a Deploy.
  const std::string& Version() const { return version_; }

  void Load(const std::string& scene);
  bool IsAvailable(const std::string& scene) const;
  // Rewarded: `outcome(watched)` once the ad closes. Throws std::runtime_error when the
  // scene has nothing ready or is unknown.
  void Show(const std::string& scene, std::function<void(bool)> outcome);
  // Interstitial: `closed()` once it closes; nothing (and a debug line) when not ready.
  void Show(const std::string& scene, std::function<void()> closed);
  void ShowBanner(const std::string& scene);
  void HideBanner(const std::string& scene);
  // "no_config", "no_scene", "showing", "ready", "loading", "no_fill" or "idle".
  std::string SceneState(const std::string& scene) const;
  // The local inventory holds no native ads: the callback is never called.
  void ShowNative(const std::string& scene, std::function<void(Ad::NativeAdView*)> shown);

  // The main-thread tick, with real seconds since program start.
  void OnUpdate(float now);

  // Where units draw; made on the host's root object at first use unless `create` is false.
  AdOverlay* Overlay(bool create = true);
  Ad::HouseAdNetwork& Network() { return network_; }
  float BannerBottomPoints() const { return 0; }
  Ad::AdUnit* Unit(const std::string& code) const;

  // Called by units.
  void Report(const std::string& event, Ad::AdUnit& unit, const std::string& reason = "", float loadSec = 0);

 private:
  struct SceneUnits {
    std::vector<Ad::AdUnit*> units;
    bool retryPending = false;
  };
  const SceneUnits* Find(const std::string& scene) const;
  Ad::AdUnit* FirstReady(const std::string& scene) const;
  std::string SceneOf(const Ad::AdUnit& unit) const;

  Ad::AdConfig config_;
  bool deployed_ = false;
  std::string version_ = "none";
  std::vector<std::unique_ptr<Ad::AdUnit>> units_;
  std::map<std::string, SceneUnits> scenes_;
  Ad::HouseAdNetwork network_;
  ff::Weak<AdOverlay> overlay_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
