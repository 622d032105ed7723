/*
 * Sets up the ad stack for a test: a headless app with a scene that holds the BriskADManager
 * component, the broker behind it and the local mediation. Constructing AdsWorld resets the
 * process-wide state, chooses fill mode and seed, and only then loads the scene, because start-up
 * already requests ads. Tests advance time with Frames and read results from events, analytics and
 * the overlay. Destruction takes the app down first and then resets the shared state.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "platform/MainThreadDispatcher.h"
#include "prefs/Prefs.h"
#include "scene/Node.h"
#include "scene/Resources.h"
#include "services/ads/AdMediation.h"
#include "services/ads/AdOverlay.h"
#include "services/ads/BriskADManager.h"
#include "services/ads/NetworkUtils.h"
#include "services/ads/QuadrelBroker.h"
#include "support/FakeAnalyticsService.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

// The real facade over the real broker and local mediation, headless, with the shipped
// ad configuration and the fill mode the test asks for. Records the broker's events.
struct AdsWorld {
  // Declared before app, so it is still alive when the app goes.
  FakeAnalytics analytics;
  std::unique_ptr<ff::App> app;
  // A component of the scene's node, not owned here; the pointer is of no use once app is reset.
  BriskADManager* ads = nullptr;
  QuadrelBroker* broker = nullptr;
  std::vector<std::string> events;  // the broker's raisers, in order
  // The subscriptions keep a pointer to this recorder, so AdsWorld has to stay at one address.
  struct Recorder {
    std::vector<std::string>* events;
    void Complete(void*, const AdEventArgs&) { events->push_back("complete"); }
    void Skip(void*, const AdEventArgs&) { events->push_back("skip"); }
    void Close(void*, const AdEventArgs&) { events->push_back("close"); }
    void Ready(void*, const AdEventArgs&) { events->push_back("ready"); }
    void InterClose(void*, const AdEventArgs&) { events->push_back("inter_close"); }
  } recorder;

  explicit AdsWorld(Ad::FillMode mode) {
    // Preferences stay in memory and start empty, so tests see nothing of each other's or the
    // user's.
    ff::Prefs::Default().OpenInMemory();
    ff::Prefs::Default().DeleteAll();
    analytics.Ready();
    BriskADManager::ResetForTests();
    AdMediation::SetFillMode(mode);
    AdMediation::SetSeed(7);
    // A fixed state keeps the outcome independent of the machine's network.
    NetworkUtils::mState = "wifi";
    app = std::make_unique<ff::App>(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>(540, 960, 96));
    app->Scenes().Register("A", [](ff::Scene& s) { s.CreateNode("ads")->AddComponent<BriskADManager>(); });
    app->Scenes().LoadScene("A");
    app->RunFrames(1);
    ads = BriskADManager::Instance();
    broker = static_cast<QuadrelBroker*>(ads->BackEnd());
    recorder.events = &events;
    broker->OnRewardComplete.Subscribe(AdEventHandler::Of(&recorder, &Recorder::Complete));
    broker->OnRewardSkip.Subscribe(AdEventHandler::Of(&recorder, &Recorder::Skip));
    broker->OnRewardClose.Subscribe(AdEventHandler::Of(&recorder, &Recorder::Close));
    broker->OnRewardReady.Subscribe(AdEventHandler::Of(&recorder, &Recorder::Ready));
    broker->OnInterClose.Subscribe(AdEventHandler::Of(&recorder, &Recorder::InterClose));
  }
  ~AdsWorld() {
    app.reset();
    BriskADManager::ResetForTests();
    AdMediation::SetFillMode(Ad::FillMode::House);
    NetworkUtils::mState.clear();
  }

  // The shipped configuration as `edit` changes it.
  static std::string ShippedConfig(const std::function<void(nlohmann::json&)>& edit = {}) {
    nlohmann::json cfg = nlohmann::json::parse(ff::Resources::LoadText("Json/cfg/AdCfg").value_or("{}"));
    if (edit) edit(cfg);
    return cfg.dump();
  }
  // The reference points into cfg, so an edit through it changes the document; an unknown code
  // throws.
  static nlohmann::json& UnitOf(nlohmann::json& cfg, const std::string& code) {
    for (auto& u : cfg["units"])
      if (u["code"] == code) return u;
    throw std::runtime_error("no unit " + code);
  }
  // The mediation deployed again with `cfg`, and the full-screen scenes loaded as at start-up.
  void Redeploy(const std::string& cfg) {
    ASSERT_TRUE(AdMediation::inst().Deploy(cfg));
    ads->LoadInter();
    ads->LoadReward();
  }

  // May be null, which is the case as long as nothing has been drawn.
  AdOverlay* Overlay() { return AdMediation::inst().Overlay(false); }
  bool BannerShown() { return Overlay() && Overlay()->BannerShown(); }
  void Frames(int n) { app->RunFrames(n); }
  float Seconds(int frames) const { return frames / 30.0f; }
  // A tap on a button, as a player's: down and up over its middle, in the next frame.
  void Tap(ff::Button* button) {
    // Both events wait for the next frame, so the tap takes effect only after Frames(1).
    const ff::Vec2 p = ff::RectTransform::Of(&button->GetNode())->ScreenRect().Center();
    app->Headless()->PointerDown(p);
    app->Headless()->PointerUp(p);
  }
  // Entries join the ad type and the event type with a space, such as "inter show", in the order
  // they were recorded.
  std::vector<std::string> AdEventTypes() const {
    std::vector<std::string> out;
    for (const auto& e : analytics.events)
      if (e.name == "brisk_ad_event") out.push_back(e.Find("ad_type")->text + " " + e.Find("event_type")->text);
    return out;
  }
};
