#pragma once
#include <functional>
#include <memory>
#include <string>

#include "services/analytics/AttributeMap.h"

namespace ff {
class Camera;
class Node;
}  // namespace ff

namespace Ad {
class AdUnit;
struct AdUnitConfig;
}  // namespace Ad

// One report of an ad unit event, as the mediation hands it to its host.
struct AdReport {
  std::string strEvent;  // "ad_request", "ad_loaded", "ad_error", "ad_show", "ad_click", "ad_close"
  std::string source;    // the unit's network channel
  std::string unit;      // the unit's code
  std::string reason;    // why a load failed, else empty
  float loadSec = 0;     // how long the load took
  std::string game;      // the mediation's version
  int fcnt = 0;          // failed loads of the unit in a row
  int ftotal = 0;        // failed loads of the unit this run
  std::string scene;
  std::string group;     // the unit's ad format
};

// What the host hands the local ad mediation at set-up.
struct AdHostHooks {
  std::function<void(const std::string&, const AttributeMap&)> logEvent;
  std::function<std::string()> netState;
  std::function<std::unique_ptr<Ad::AdUnit>(const Ad::AdUnitConfig&)> genUnit;
  ff::Node* root = nullptr;
  int screenWidth = 0, screenHeight = 0;  // pixels
  float dpi = 0;
  std::function<void(std::function<void()>)> runOnMainThread;
  std::function<void(std::function<void()>, float)> runDelayed;  // seconds of game time
  std::function<ff::Camera*()> mainCamera;
  std::function<void(const AdReport&)> collectAdData;
  std::string countryCode;
  float standardDensity = 160;
  bool verbose = false;
  std::function<std::string()> userId;  // none: the mediation works without one
};

// The local ad mediation's host side: the hooks the host gave at set-up and the units'
// clock. The mediation reads them; this side knows nothing of the mediation.
class AdHost {
 public:
  AdHost() = delete;
  static void Init(AdHostHooks hooks);
  static const AdHostHooks& Hooks();
  static bool Inited();
  // Real seconds since program start, set each frame before the mediation's tick.
  static void OnUpdate(float realSeconds);
  static float Now();
  // Pixels per density-independent point. A desktop window stands for a phone, so a point
  // is never less than a 360th of the window's width.
  static float PixelsPerPoint();
  // Forgets the hooks (tests).
  static void Reset();
};
