/*
 * Connects the game to the ad mediation. InitAd fills the host hooks and deploys the
 * configuration, and has to come before the load and show calls. Those pass on to AdMediation,
 * whose outcomes return through callbacks as handler calls such as HandleAdInterClose, while its
 * reports arrive in CollectAdData, which announces a loaded reward and asks again for a failed
 * banner. Each reward show carries a number, so its outcome and its time limit cannot both end it.
 */
#include "services/ads/QuadrelBroker.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/Log.h"
#include "platform/App.h"
#include "platform/MainThreadDispatcher.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "scene/Resources.h"
#include "services/ads/ADPlatformImp.h"
#include "services/ads/AdMediation.h"
#include "services/ads/AdOverlay.h"
#include "services/ads/ISOLanguageCode.h"
#include "services/ads/NetworkUtils.h"
#include "services/analytics/StatisticsController.h"

namespace {
// tolower is undefined for most negative values, hence the unsigned char parameter.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

// One broker per run: the mediation and its hooks go with it.
QuadrelBroker::~QuadrelBroker() {
  AdMediation::Shutdown();
  AdHost::Reset();
}

void QuadrelBroker::InitAd(ff::Node* root) {
  AdHostHooks hooks;
  hooks.logEvent = [](const std::string& id, const AttributeMap& map) {
    StatisticsController::LogEventWithParam(id, map);
  };
  hooks.netState = [] { return NetworkUtils::GetNetstate(); };
  hooks.genUnit = &Ad::ADPlatformImp::GenUnit;
  hooks.root = root;
  hooks.screenWidth = ff::Screen::Width();
  hooks.screenHeight = ff::Screen::Height();
  hooks.dpi = ff::Screen::Dpi();
  hooks.runOnMainThread = [](std::function<void()> f) { ff::MainThreadDispatcher::Enqueue(std::move(f)); };
  hooks.runDelayed = [](std::function<void()> f, float delay) {
    ff::MainThreadDispatcher::Enqueue(std::move(f), delay);
  };
  hooks.mainCamera = [] { return ff::Camera::Main(); };
  hooks.collectAdData = [this](const AdReport& r) {
    CollectAdData(r.strEvent, r.source, r.unit, r.reason, r.loadSec, r.game, r.fcnt, r.ftotal, r.scene, r.group);
  };
  hooks.countryCode = ISOLanguageCode::GetCountryCode();
  hooks.standardDensity = 160;
  hooks.verbose = false;
  hooks.userId = nullptr;
  // The hooks go in before Deploy, so that whatever the configuration starts finds them.
  AdHost::Init(std::move(hooks));

  if (const auto text = ff::Resources::LoadText(kConfigResource))
    AdMediation::inst().Deploy(*text);
  else
    std::fprintf(stderr, "flipfeast: %s.json: missing or unreadable in %s; no ads this run\n", kConfigResource,
                 ff::Resources::DataDir().c_str());
  version = AdMediation::inst().Version();
}

void QuadrelBroker::LoadInter(const std::string& s) { AdMediation::inst().Load(s); }
void QuadrelBroker::LoadNative(const std::string& s) { AdMediation::inst().Load(s); }
void QuadrelBroker::LoadReward(const std::string& s) { AdMediation::inst().Load(s); }

// Also sets the flag that CollectAdData reads: after a false answer the next loaded reward unit
// raises HandleRewardReady, after a true one it does not.
bool QuadrelBroker::IsRewardReady(const std::string& s) {
  isRewardReady = AdMediation::inst().IsAvailable(s);
  if (!isRewardReady) rewardName = s;
  return isRewardReady;
}

bool QuadrelBroker::IsInterReady(const std::string& s) { return AdMediation::inst().IsAvailable(s); }
bool QuadrelBroker::IsNativeReady(const std::string&) { return AdMediation::inst().IsAvailable("native"); }

void QuadrelBroker::ShowReward(const std::string& s) {
  // Callback and timer both hold this number, so a late one from an earlier show cannot end a
  // newer one.
  const uint64_t show = ++lastRewardShow;
  try {
    AdMediation::inst().Show(s, [this, s, show](bool watched) { EndRewardShow(show, s, watched); });
  } catch (const std::exception& e) {
    ff::Log::Debug("QuadrelBroker ShowReward: {}", e.what());
    return;
  }
  openRewardShow = show;
  // Whatever the unit does, no screen waits for ever on an outcome that never comes.
  std::weak_ptr<int> self = alive_;
  const float bound = AdMediation::inst().Config().rewardSeconds + kRewardOutcomeMarginSeconds;
  ff::MainThreadDispatcher::Enqueue([this, self, s, show] {
    // The token stands for a broker that still exists and must be tested first, since
    // openRewardShow is a member.
    if (self.expired() || openRewardShow != show) return;
    ff::Log::Debug("QuadrelBroker ShowReward: {} gave no outcome in time", s);
    // A card still up closes as its close button would close it now; nothing up is a skip.
    bool watched = false;
    if (AdOverlay* overlay = AdMediation::inst().Overlay(false); overlay && overlay->RewardedShown()) {
      // Read before Dismiss takes the card down. If Dismiss itself delivers the outcome, the
      // EndRewardShow below finds the show ended and does nothing.
      watched = overlay->RewardPlayed();
      overlay->Dismiss();
    }
    EndRewardShow(show, s, watched);
  }, bound);
}

void QuadrelBroker::EndRewardShow(uint64_t show, const std::string& s, bool watched) {
  if (show != openRewardShow) return;  // ended already, by its outcome or by the bound
  // Cleared before the handlers run, so a handler can start another show without its number being
  // overwritten. Close follows in either case, after the reward or the skip.
  openRewardShow = 0;
  if (watched)
    HandleAdRewarded(this, {s});
  else
    HandleRewardSkip(this, {s});
  HandleRewardClose(this, {s});
}

void QuadrelBroker::ShowInter(const std::string& s) {
  AdMediation::inst().Show(s, [this, s] { HandleAdInterClose(this, {s}); });
}

void QuadrelBroker::ShowBanner() {
  // Set before the attempt, so that a banner whose first request fails is still asked for again by
  // CollectAdData.
  bannerWanted = true;
  try {
    AdMediation::inst().ShowBanner(kBannerUnit);
  } catch (const std::exception& e) {
    ff::Log::Debug("QuadrelBroker ShowBanner: {}", e.what());
  }
}

void QuadrelBroker::HideBanner() {
  // Lowered first, so that a retry already queued by CollectAdData finds it false and does
  // nothing.
  bannerWanted = false;
  AdMediation::inst().HideBanner(kBannerUnit);
}

std::string QuadrelBroker::SceneState(const std::string& s) { return AdMediation::inst().SceneState(s); }

void QuadrelBroker::ShowNative(ff::Node* nativeTemplate) {
  // Stored even on the early returns below, so a later view callback meets the latest template.
  NativeTemplate = nativeTemplate;
  if (_nativeWrapper) return;
  if (!AdMediation::inst().IsAvailable("native")) return;
  AdMediation::inst().ShowNative("native", [this](Ad::NativeAdView* view) {
    _nativeWrapper = view;
    if (view && view->UseCustomUI() && !NativeTemplate) ff::Log::Debug("create ad panel fail");
  });
}

void QuadrelBroker::HideNative() {
  if (_nativeWrapper) _nativeWrapper->Dispose();
}

void QuadrelBroker::CollectAdData(const std::string& strEvent, const std::string& source, const std::string& unit,
                                  const std::string& reason, float loadSec, const std::string& game, int fcnt,
                                  int ftotal, const std::string& scene, const std::string& group) {
  ff::Log::Debug("ad {} source={} unit={} reason={} loadSec={:.2f} game={} fcnt={} ftotal={} scene={} group={}",
                 strEvent, source, unit, reason, loadSec, game, fcnt, ftotal, scene, group);
  // Unit names are matched without regard to case: both Reward_Main and main_reward count as
  // reward units.
  const std::string lower = Lower(unit);
  if (strEvent == "ad_loaded" && !isRewardReady && lower.find("reward") != std::string::npos) {
    // Setting the flag makes this a single announcement; further loads stay quiet until
    // IsRewardReady finds nothing available.
    isRewardReady = true;
    HandleRewardReady(this, {scene});
  } else if (strEvent == "ad_error" && lower.find("banner") != std::string::npos) {
    // Asked again in the next frame, not inside this report: an answer with no load delay
    // would otherwise fail and ask again without end. A banner hidden meanwhile stays hidden.
    std::weak_ptr<int> self = alive_;
    ff::MainThreadDispatcher::Enqueue([this, self] {
      if (!self.expired() && bannerWanted) ShowBanner();
    });
  }
}
