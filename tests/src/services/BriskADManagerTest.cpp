/*
 * Tests the ad facade BriskADManager from both sides: the calls that the game makes to it and the
 * reports that a back end sends back. The fixture puts the facade into a scene of a headless app
 * and gives it a TestBackEnd, which shows nothing and only records calls. A fake analytics service
 * collects the events logged on the way. The tests change the back end's readiness flags, ask or
 * show through the facade, and compare the recorded calls and events.
 */
#include <gtest/gtest.h>

#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "platform/MainThreadDispatcher.h"
#include "prefs/Prefs.h"
#include "scene/Node.h"
#include "services/ads/BriskADManager.h"
#include "services/ads/NetworkUtils.h"
#include "support/FakeAnalyticsService.h"

namespace {

// A back end whose readiness the test sets, recording the calls the facade makes.
struct TestBackEnd : ADInstance {
  // Belongs to the fixture, which also reads and clears it, so the entries survive the back end.
  std::vector<std::string>* calls;
  // Nothing is ready at first; a test that wants a show has to set the flag before it asks.
  bool rewardReady = false, interReady = false, nativeReady = false;
  explicit TestBackEnd(std::vector<std::string>* c) : calls(c) {}
  void InitAd(ff::Node*) override { calls->push_back("InitAd"); }
  bool IsRewardReady(const std::string&) override { return rewardReady; }
  bool IsInterReady(const std::string&) override { return interReady; }
  bool IsNativeReady(const std::string&) override { return nativeReady; }
  void ShowReward(const std::string& s) override { calls->push_back("ShowReward " + s); }
  void ShowInter(const std::string& s) override { calls->push_back("ShowInter " + s); }
  void ShowBanner() override { calls->push_back("ShowBanner"); }
  void HideBanner() override { calls->push_back("HideBanner"); }
  void HideNative() override { calls->push_back("HideNative"); }
  // Repeats the name it was asked about, so an event's reason shows which ad the facade looked up.
  std::string SceneState(const std::string& s) override { return "state of " + s; }
  void LoadInter(const std::string& s) override { calls->push_back("LoadInter " + s); }
  void LoadReward(const std::string& s) override { calls->push_back("LoadReward " + s); }
  // What the mediation reports after a rewarded show.
  void Watched() {
    HandleAdRewarded(this, {});
    HandleRewardClose(this, {});
  }
  // A show left early: the skip takes the place of the reward, and the close follows as it does
  // after a watched one.
  void Skipped() {
    HandleRewardSkip(this, {});
    HandleRewardClose(this, {});
  }
};

// Each test starts with a facade that has been through its start-up. The events from that time are
// cleared, but calls still holds its three start-up entries, so tests clear it or compare sizes.
struct Ads : ::testing::Test {
  FakeAnalytics analytics;
  std::vector<std::string> calls;
  // Set when the factory below runs, with ownership passed on to the caller. A test that installs
  // its own factory must not use this pointer.
  TestBackEnd* backEnd = nullptr;
  std::unique_ptr<ff::App> app;
  BriskADManager* ads = nullptr;

  void SetUp() override {
    ff::Prefs::Default().OpenInMemory();
    ff::Prefs::Default().DeleteAll();
    analytics.Ready();
    BriskADManager::ResetForTests();
    // Has to be in place before the scene loads, because the facade created there gets its back
    // end from this factory.
    BriskADManager::SetBackEndFactory([this] {
      auto b = std::make_unique<TestBackEnd>(&calls);
      backEnd = b.get();
      return b;
    });
    // A fixed connection state, which the events report as "netstate"; TearDown clears it again.
    NetworkUtils::mState = "wifi";
    app = std::make_unique<ff::App>(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>());
    app->Scenes().Register("A", [](ff::Scene& s) { s.CreateNode("ads")->AddComponent<BriskADManager>(); });
    app->Scenes().LoadScene("A");
    app->RunFrames(1);
    ads = BriskADManager::Instance();
    analytics.events.clear();
  }
  void TearDown() override {
    // The start-up's connectivity check waits in the dispatcher's queue; start it here so
    // it goes with this app instead of running in a later test's.
    while (ff::MainThreadDispatcher::Pending()) app->RunFrames(1);
    app.reset();
    BriskADManager::ResetForTests();
    NetworkUtils::mState.clear();
  }
  // Collects one parameter from each ad event, in logging order. An event without that key gives
  // "-", which keeps it apart from one whose value is empty.
  std::vector<std::string> AdEvents(const std::string& key) {
    std::vector<std::string> out;
    for (const auto& e : analytics.events)
      if (e.name == "brisk_ad_event") out.push_back(e.Find(key) ? e.Find(key)->text : "-");
    return out;
  }
};

TEST_F(Ads, StartUpInitialisesTheBackEndOnceAndLoadsBothAdTypes) {
  EXPECT_EQ(calls, (std::vector<std::string>{"InitAd", "LoadInter main_inter", "LoadReward main_reward"}));
  // A second facade in a later scene neither starts again nor takes over.
  app->Scenes().LoadScene("A");
  app->RunFrames(2);
  // Still the three start-up calls, so the second load added none.
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(BriskADManager::Instance(), ads);
  EXPECT_EQ(ads->GetNode().GetScene(), &app->Scenes().PersistentScene());
}

TEST_F(Ads, AnAdEventCarriesItsParametersInOrder) {
  backEnd->rewardReady = true;
  // The question itself logs an event, whatever its answer; the reward flag is set here so that
  // "ready" reads "True".
  ads->IsRewardReady("skip", "default");
  ASSERT_EQ(analytics.events.size(), 1u);
  const auto& e = analytics.events[0];
  EXPECT_EQ(e.name, "brisk_ad_event");
  EXPECT_EQ(e.parameters,
            (std::vector<AnalyticsParameter>{
                AnalyticsParameter::Text("netstate", "wifi"), AnalyticsParameter::Text("position", "skip"),
                AnalyticsParameter::Text("reason", "state of main_reward"),
                AnalyticsParameter::Text("game_type", "default"), AnalyticsParameter::Text("event_type", "is_ready"),
                AnalyticsParameter::Text("ad_type", "reward"), AnalyticsParameter::Text("ready", "True")}));
  ads->IsInterReady("game_start", "default");
  EXPECT_EQ(analytics.events[1].Find("ad_type")->text, "inter");
  EXPECT_EQ(analytics.events[1].Find("ready")->text, "False");
  ads->IsNativeAdReady("native", "default");
  EXPECT_EQ(analytics.events[2].Find("ad_type")->text, "native");
}

TEST_F(Ads, MuteQuestionsLogNothingAndReadyShowsLogAndShow) {
  EXPECT_FALSE(ads->IsRewardReady("mute", "default"));
  EXPECT_TRUE(analytics.events.empty());
  ads->ShowReward("skip", "default");  // not ready: nothing at all
  ads->ShowInter("game_start", "default");
  EXPECT_TRUE(analytics.events.empty());
  backEnd->rewardReady = backEnd->interReady = true;
  ads->ShowReward("skip", "default");
  ads->ShowInter("game_start", "default");
  // Just the two shows: the readiness test inside each show logs no "is_ready" event, and the two
  // refused shows above left nothing.
  EXPECT_EQ(AdEvents("event_type"), (std::vector<std::string>{"show", "show"}));
  EXPECT_EQ(calls.back(), "ShowInter main_inter");
  // The position is that of the latest show, so "game_start" has replaced "skip".
  EXPECT_EQ(ads->CurrentPosition(), "game_start");
}

TEST_F(Ads, RemovedAdsAnswerFalseHideNothingAndSayWhyInEveryEvent) {
  backEnd->rewardReady = backEnd->interReady = true;
  ads->RemoveAds();
  EXPECT_EQ(ff::Prefs::Default().GetInt("adremoved"), 1);
  const size_t before = calls.size();
  EXPECT_FALSE(ads->IsRewardReady("skip", "default"));  // still logs first
  EXPECT_FALSE(ads->IsInterReady("game_start", "default"));  // logs nothing
  ads->ShowBanner();
  ads->HideBanner();
  ads->HideNative();
  EXPECT_EQ(calls.size(), before);
  ads->ShowInter("game_start", "default");  // shows do not look at the flag
  // One reason comes from the reward question and one from the interstitial show; IsInterReady
  // added none. Both say "AdRemoved" in place of the back end's state.
  EXPECT_EQ(AdEvents("reason"), (std::vector<std::string>{"AdRemoved", "AdRemoved"}));
}

TEST_F(Ads, AStoredRemovalIsReadAtStartUp) {
  while (ff::MainThreadDispatcher::Pending()) app->RunFrames(1);
  // The fixture's facade started before the removal was stored, so it is replaced by a second
  // start. The new app goes into the same member, and TearDown ends it as usual.
  app.reset();
  BriskADManager::ResetForTests();
  BriskADManager::SetBackEndFactory([this] { return std::make_unique<TestBackEnd>(&calls); });
  // Stored before the scene loads, because the new facade reads the flag as it starts.
  ff::Prefs::Default().SetInt("adremoved", 1);
  app = std::make_unique<ff::App>(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>());
  app->Scenes().Register("A", [](ff::Scene& s) { s.CreateNode("ads")->AddComponent<BriskADManager>(); });
  app->Scenes().LoadScene("A");
  app->RunFrames(1);
  EXPECT_TRUE(BriskADManager::Instance()->AdRemoved());
}

TEST_F(Ads, TheRewardCallbackRunsOnceWithTheResultAndOnlyTheLastOneCounts) {
  backEnd->rewardReady = true;
  std::vector<std::string> got;
  ads->ShowReward("skip", [&](bool ok) { got.push_back(std::string("first ") + (ok ? "true" : "false")); }, "default");
  ads->ShowReward("skip", [&](bool ok) { got.push_back(std::string("second ") + (ok ? "true" : "false")); }, "default");
  // Drops the two recorded shows, so that only what the back end's reports cause is left to
  // compare.
  calls.clear();
  backEnd->Watched();
  EXPECT_EQ(got, (std::vector<std::string>{"second true"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"LoadReward main_reward"}));  // reload before the callback
  backEnd->Watched();  // nothing more to call
  EXPECT_EQ(got.size(), 1u);

  got.clear();
  ads->ShowReward("chest_reward", [&](bool ok) { got.push_back(ok ? "true" : "false"); }, "default");
  // The skip and the close both arrive, yet the callback runs only once, with false.
  backEnd->Skipped();
  EXPECT_EQ(got, (std::vector<std::string>{"false"}));

  got.clear();
  backEnd->rewardReady = false;  // not ready: no show and no callback
  ads->ShowReward("skip", [&](bool) { got.push_back("called"); }, "default");
  EXPECT_TRUE(got.empty());
}

TEST_F(Ads, AClosedInterstitialIsReloadedAndClicksAreLogged) {
  bool closed = false;
  struct Listener {
    bool* closed;
    void Closed(void*, const AdEventArgs&) { *closed = true; }
  } listener{&closed};
  ads->OnInterClose.Subscribe(AdEventHandler::Of(&listener, &Listener::Closed));
  calls.clear();
  // The report enters at the back end; the facade passes it on to its own OnInterClose listeners
  // and asks for the next interstitial.
  backEnd->HandleAdInterClose(backEnd, {});
  EXPECT_TRUE(closed);
  EXPECT_EQ(calls, (std::vector<std::string>{"LoadInter main_inter"}));
  ads->HandleAdInterClick(nullptr, {});
  ads->HandleNativeClick(nullptr, {});
  EXPECT_EQ(AdEvents("event_type"), (std::vector<std::string>{"click", "click"}));
  // No show has set a position in this test, so the interstitial click carries an empty one, while
  // a native click always names "native".
  EXPECT_EQ(AdEvents("position"), (std::vector<std::string>{"", "native"}));
}

TEST(AdsBaseBackEnd, EveryReadinessAnswerIsFalse) {
  // The base class can serve as a back end without ads: as nothing is ever ready, the facade's
  // shows do nothing.
  ADInstance base;
  EXPECT_FALSE(base.IsRewardReady("main_reward"));
  EXPECT_FALSE(base.IsInterReady("main_inter"));
  EXPECT_FALSE(base.IsNativeReady("native"));
  EXPECT_EQ(base.SceneState("main_reward"), "unkown");
}

}  // namespace
