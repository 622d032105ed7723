#include <gtest/gtest.h>

#include "services/ads/ADPlatformImp.h"
#include "AdsFixture.h"
#include "services/ads/AdHost.h"
#include "services/ads/FBAdBroker.h"
#include "services/ads/FBAdView.h"
#include "services/ads/FullScreenAdUnit.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {

constexpr int kRewardFrames = 12 * 30;  // the shipped video length
constexpr int kInterCloseFrames = 3 * 30;

TEST(Mediation, FillModeLoadsBothFullScreenScenesAtStartUp) {
  AdsWorld w(Ad::FillMode::Fill);
  EXPECT_EQ(AdMediation::inst().SceneState("main_reward"), "loading");
  w.Frames(1);
  EXPECT_TRUE(w.ads->IsRewardReady("mute", "default"));
  EXPECT_TRUE(w.ads->IsInterReady("game_start", "default"));
  EXPECT_EQ(AdMediation::inst().SceneState("main_inter"), "ready");
  EXPECT_EQ(ADInstance::version, "1.3.0");
  // One reward unit fills first and raises the ready event; the second fill raises nothing.
  EXPECT_EQ(w.events, (std::vector<std::string>{"ready"}));
}

TEST(Mediation, HouseModeFillsAfterTheConfiguredDelay) {
  AdsWorld w(Ad::FillMode::House);
  w.Frames(2 * 30);
  EXPECT_FALSE(AdMediation::inst().IsAvailable("main_reward"));  // 3 s and 4.5 s to answer
  w.Frames(3 * 30);
  EXPECT_EQ(AdMediation::inst().SceneState("main_reward"), "ready");
}

TEST(Mediation, NoneModeNeverFillsAndAsksAgainLater) {
  AdsWorld w(Ad::FillMode::None);
  w.Frames(5 * 30);
  EXPECT_EQ(AdMediation::inst().SceneState("main_reward"), "no_fill");
  EXPECT_FALSE(w.ads->IsRewardReady("skip", "default"));
  const int failures = AdMediation::inst().Unit("reward_fb")->FailTotal();
  w.Frames(17 * 30);  // past the retry delay and the load after it
  EXPECT_GT(AdMediation::inst().Unit("reward_fb")->FailTotal(), failures);
}

struct RewardCase {
  const char* name;
  int framesBeforeClose;  // after the card opened
  bool paid;
};

class RewardClose : public ::testing::TestWithParam<RewardCase> {};

// The close button is pressed in the given frame; the facade's caller hears the result once.
TEST_P(RewardClose, PaysOnlyWhenTheVideoHasEnded) {
  const RewardCase& c = GetParam();
  AdsWorld w(Ad::FillMode::Fill);
  w.Frames(1);
  w.events.clear();
  std::vector<bool> results;
  w.ads->ShowReward("skip", [&](bool done) { results.push_back(done); }, "default");
  ASSERT_TRUE(w.Overlay()->FullScreenShown());
  w.Frames(c.framesBeforeClose - 1);
  w.Tap(w.Overlay()->View().reward.close);
  w.Frames(1);
  EXPECT_FALSE(w.Overlay()->FullScreenShown());
  w.Frames(2);
  EXPECT_EQ(results, std::vector<bool>{c.paid});
  // The reload fills again at once, but readiness was never lost: no second ready event.
  EXPECT_EQ(w.events, (std::vector<std::string>{c.paid ? "complete" : "skip", "close"}));
  // The close reloads the scene; a tap on the gone card changes nothing.
  w.Tap(w.Overlay()->View().reward.close);
  w.Frames(3);
  EXPECT_EQ(results.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Frames, RewardClose,
                         ::testing::Values(RewardCase{"early", 30, false},
                                           RewardCase{"oneFrameShort", kRewardFrames - 1, false},
                                           RewardCase{"inItsLastFrame", kRewardFrames, true},
                                           RewardCase{"afterTheEnd", kRewardFrames + 45, true}),
                         [](const auto& info) { return info.param.name; });

// A video unit that fills and then, shown, never says how its video ended.
class SilentRewardUnit : public Ad::AdUnit {
 public:
  using AdUnit::AdUnit;
  void Load() override {
    SetState(State::Ready);
    ReportLoaded(0);
  }
  void Show(std::function<void(bool)>) override { SetState(State::Showing); }
};

struct OutcomeBoundCase {
  const char* name;
  bool silentUnit;  // else the house card, left up and never closed
  bool paid;
};

class OutcomeBound : public ::testing::TestWithParam<OutcomeBoundCase> {};

// No screen waits for ever: a show with no outcome by the video's length and the margin
// ends there, once, and anything the unit says later is dropped.
TEST_P(OutcomeBound, AShowWithNoOutcomeEndsAtTheVideosLengthAndAMargin) {
  const OutcomeBoundCase& c = GetParam();
  AdsWorld w(Ad::FillMode::Fill);
  if (c.silentUnit) {
    AdHostHooks hooks = AdHost::Hooks();
    hooks.genUnit = [](const Ad::AdUnitConfig& u) -> std::unique_ptr<Ad::AdUnit> {
      if (u.format == Ad::AdFormat::Reward) return std::make_unique<SilentRewardUnit>(u);
      return Ad::ADPlatformImp::GenUnit(u);
    };
    AdHost::Init(std::move(hooks));
    w.Redeploy(AdsWorld::ShippedConfig());
  }
  w.Frames(1);
  ASSERT_TRUE(w.ads->IsRewardReady("mute", "default"));
  w.events.clear();
  std::vector<bool> results;
  w.ads->ShowReward("surprise_gift", [&](bool done) { results.push_back(done); }, "default");
  const float bound = 12 + QuadrelBroker::kRewardOutcomeMarginSeconds;
  w.Frames(static_cast<int>((bound - 0.5f) * 30));
  EXPECT_TRUE(results.empty());
  w.Frames(30);
  EXPECT_EQ(results, std::vector<bool>{c.paid});
  EXPECT_EQ(w.events, (std::vector<std::string>{c.paid ? "complete" : "skip", "close"}));
  EXPECT_FALSE(w.Overlay() && w.Overlay()->FullScreenShown());
  w.Frames(30 * 30);
  EXPECT_EQ(results.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Shows, OutcomeBound,
                         ::testing::Values(OutcomeBoundCase{"unitNeverAnswers", true, false},
                                           OutcomeBoundCase{"playedCardLeftUp", false, true}),
                         [](const auto& info) { return info.param.name; });

TEST(Mediation, TheVideoCardCountsDownAndSaysWhenTheRewardIsEarned) {
  AdsWorld w(Ad::FillMode::Fill);
  w.Frames(1);
  w.ads->ShowReward("skip", [](bool) {}, "default");
  const auto& card = w.Overlay()->View().reward;
  w.Frames(1);
  EXPECT_EQ(card.timer->GetText(), "Reward in 12 s");
  w.Frames(30 * 5);
  EXPECT_EQ(card.timer->GetText(), "Reward in 7 s");
  EXPECT_NEAR(card.progress->FillAmount(), (30 * 5 + 1) / 360.0f, 1e-3);
  w.Frames(kRewardFrames);
  EXPECT_EQ(card.timer->GetText(), "Reward earned!");
  // A click on the card's button is a click, not a close.
  w.Tap(card.ctaButton);
  w.Frames(1);
  EXPECT_TRUE(w.Overlay()->FullScreenShown());
}

TEST(Mediation, TheInterstitialClosesOnlyAfterItsCountdownAndIsReloaded) {
  AdsWorld w(Ad::FillMode::Fill);
  w.Frames(1);
  w.events.clear();
  w.ads->ShowInter("game_start", "default");
  const auto& card = w.Overlay()->View().inter;
  w.Frames(1);
  EXPECT_EQ(card.closeCount->GetText(), "3");
  EXPECT_FALSE(card.close->Interactable());
  w.Tap(card.close);
  w.Frames(kInterCloseFrames - 10);
  EXPECT_TRUE(w.Overlay()->FullScreenShown());
  EXPECT_TRUE(w.events.empty());
  w.Frames(10);
  EXPECT_TRUE(card.close->Interactable());
  w.Tap(card.close);
  w.Frames(1);
  EXPECT_FALSE(w.Overlay()->FullScreenShown());
  EXPECT_EQ(w.events, std::vector<std::string>{"inter_close"});
  // The unit shown was loaded again (answered in the next frame, in fill mode).
  w.Frames(1);
  EXPECT_TRUE(AdMediation::inst().Unit("inter_ggo")->IsReady());
  EXPECT_EQ(w.AdEventTypes(), (std::vector<std::string>{"inter show"}));
}

TEST(Mediation, AClickThroughLeavesTheInterstitialAtOnce) {
  AdsWorld w(Ad::FillMode::Fill);
  w.Frames(1);
  w.events.clear();
  w.ads->ShowInter("game_start", "default");
  w.Tap(w.Overlay()->View().inter.ctaButton);
  w.Frames(1);
  EXPECT_FALSE(w.Overlay()->FullScreenShown());
  EXPECT_EQ(w.events, std::vector<std::string>{"inter_close"});
}

TEST(Mediation, OnlyOneFullScreenAdShowsAtATime) {
  AdsWorld w(Ad::FillMode::Fill);
  w.Frames(1);
  w.ads->ShowInter("game_start", "default");
  std::vector<bool> results;
  w.ads->ShowReward("skip", [&](bool done) { results.push_back(done); }, "default");  // dropped by the broker
  EXPECT_FALSE(w.Overlay()->View().reward.root->ActiveSelf());
  w.Frames(60);
  EXPECT_TRUE(results.empty());
}

TEST(Mediation, TheBannerShowsAtTheBottomAndRefreshes) {
  AdsWorld w(Ad::FillMode::House);
  w.ads->ShowBanner();
  w.Frames(30);
  EXPECT_FALSE(w.BannerShown());  // 1.5 s to load
  w.Frames(30);
  ASSERT_TRUE(w.BannerShown());
  // 50 points: on a 540-pixel-wide window a point is 1.5 pixels.
  EXPECT_FLOAT_EQ(w.Overlay()->BannerHeightPixels(), 75);
  const ff::UiRect strip = ff::RectTransform::Of(w.Overlay()->View().banner.root)->ScreenRect();
  EXPECT_NEAR(strip.y, 0, 0.5f);
  EXPECT_NEAR(strip.height, 75, 0.5f);
  EXPECT_NEAR(strip.width, 540, 0.5f);
  auto* unit = static_cast<Ad::FBAdView*>(AdMediation::inst().Unit("banner_fb"));
  EXPECT_TRUE(unit->HasShowed());
  const std::string first = w.Overlay()->View().banner.title->GetText();
  const float shownAt = unit->LastAutoRefreshSec();
  w.Frames(static_cast<int>(Ad::FBAdBroker::autoRefreshBannerItv * 30) + 60);
  EXPECT_GT(unit->LastAutoRefreshSec(), shownAt);
  EXPECT_NE(w.Overlay()->View().banner.title->GetText(), first);
  w.ads->HideBanner();
  EXPECT_FALSE(w.Overlay()->BannerShown());
  EXPECT_EQ(w.Overlay()->BannerHeightPixels(), 0);
  w.Frames(40 * 30);
  EXPECT_FALSE(w.Overlay()->BannerShown());
}

struct BannerRetryCase {
  const char* name;
  float loadSeconds;  // < 0: as shipped (1.5 s)
};

class BannerRetry : public ::testing::TestWithParam<BannerRetryCase> {};

// The broker hears "ad_error" and asks again in the next frame, never inside the report:
// with no load delay an answer that asked again at once would never let a frame end.
TEST_P(BannerRetry, AFailedBannerIsAskedForAgainInTheNextFrame) {
  const BannerRetryCase& c = GetParam();
  AdsWorld w(Ad::FillMode::None);
  if (c.loadSeconds >= 0)
    w.Redeploy(AdsWorld::ShippedConfig(
        [&](nlohmann::json& cfg) { AdsWorld::UnitOf(cfg, "banner_fb")["loadSeconds"] = c.loadSeconds; }));
  w.ads->ShowBanner();
  auto* unit = static_cast<Ad::FBAdView*>(AdMediation::inst().Unit("banner_fb"));
  int frames = 0;
  while (unit->FailTotal() == 0 && frames < 100) w.Frames(1), ++frames;
  ASSERT_EQ(unit->FailTotal(), 1);
  EXPECT_TRUE(unit->NoFillOnFirstTime());
  EXPECT_FALSE(unit->HasShowed());
  ASSERT_NE(unit->View(), nullptr);
  EXPECT_FALSE(unit->View()->Loading());
  w.Frames(1);
  EXPECT_TRUE(unit->View()->Loading());
  int again = 1;
  while (unit->FailTotal() == 1 && again < 200) w.Frames(1), ++again;
  EXPECT_EQ(unit->FailTotal(), 2);
  EXPECT_LE(again, frames + 2);
  EXPECT_FALSE(w.BannerShown());
  // A banner hidden between a failure and the next frame is not asked for again.
  while (unit->FailTotal() == 2 && again < 400) w.Frames(1), ++again;
  ASSERT_EQ(unit->FailTotal(), 3);
  w.ads->HideBanner();
  w.Frames(2 * frames + 2);
  EXPECT_EQ(unit->FailTotal(), 3);
  EXPECT_EQ(unit->View(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(LoadDelay, BannerRetry,
                         ::testing::Values(BannerRetryCase{"asShipped", -1}, BannerRetryCase{"none", 0}),
                         [](const auto& info) { return info.param.name; });

TEST(Mediation, TwoLoadedReportsForARewardUnitRaiseOneReadyEvent) {
  AdsWorld w(Ad::FillMode::None);
  w.events.clear();
  EXPECT_FALSE(w.broker->IsRewardReady("main_reward"));
  EXPECT_EQ(w.broker->RewardName(), "main_reward");
  for (int i = 0; i < 2; ++i)
    w.broker->CollectAdData("ad_loaded", "fb", "Reward_FB", "", 0.5f, "1.3.0", 0, 0, "main_reward", "reward");
  w.broker->CollectAdData("ad_loaded", "fb", "inter_ggo", "", 0.5f, "1.3.0", 0, 0, "main_inter", "inter");
  EXPECT_EQ(w.events, std::vector<std::string>{"ready"});
  EXPECT_TRUE(w.broker->RewardReadyFlag());
}

TEST(Mediation, ShowingWhatIsNotLoadedIsDroppedQuietly) {
  AdsWorld w(Ad::FillMode::None);
  EXPECT_THROW(AdMediation::inst().Show("main_reward", std::function<void(bool)>([](bool) {})), std::runtime_error);
  EXPECT_NO_THROW(w.broker->ShowReward("main_reward"));
  EXPECT_NO_THROW(w.broker->ShowInter("main_inter"));
  EXPECT_NO_THROW(w.broker->ShowReward("no_such_scene"));
  EXPECT_EQ(AdMediation::inst().SceneState("no_such_scene"), "no_scene");
  EXPECT_FALSE(w.broker->IsNativeReady("native"));
  w.broker->ShowNative(nullptr);
  w.broker->HideNative();
  w.Frames(5);
  EXPECT_EQ(w.Overlay(), nullptr);  // nothing was drawn
}

TEST(Mediation, TheBrokerHandsTheMediationItsHooks) {
  ::setenv("LC_ALL", "pt_BR.UTF-8", 1);
  AdsWorld w(Ad::FillMode::Fill);
  ::unsetenv("LC_ALL");
  const AdHostHooks& h = AdHost::Hooks();
  EXPECT_EQ(h.countryCode, "BR");
  EXPECT_EQ(h.standardDensity, 160);
  EXPECT_EQ(h.screenWidth, 540);
  EXPECT_EQ(h.dpi, 96);
  EXPECT_EQ(h.root, &w.ads->GetNode());
  EXPECT_FALSE(h.verbose);
  EXPECT_FALSE(h.userId);
  EXPECT_EQ(h.netState(), "wifi");
  bool ran = false;
  h.runDelayed([&] { ran = true; }, 0.5f);
  w.Frames(14);
  EXPECT_FALSE(ran);
  w.Frames(2);
  EXPECT_TRUE(ran);
}

}  // namespace
