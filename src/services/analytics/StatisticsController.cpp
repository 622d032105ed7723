/*
 * Ties the start and end of app links, analytics and attribution to one scene node, and passes
 * game events on to AnalyticsManager. Awake of the first controller starts the services and hands
 * them the callbacks below. Links and attribution responses go from there to CampaignAttribution,
 * which logs its own events back through LogEvent. OnDestroy of that same controller shuts
 * analytics down.
 */
#include "services/analytics/StatisticsController.h"

#include "model/ApplicationModel.h"
#include "platform/MainThreadDispatcher.h"
#include "scene/Node.h"
#include "scene/SceneManager.h"
#include "services/ads/ADInstance.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/AppLinkService.h"
#include "services/analytics/CampaignAttribution.h"
#include "services/analytics/LocalAttributionService.h"
#include "core/Log.h"
#include "platform/App.h"

namespace {
StatisticsController* gInstance = nullptr;
}

StatisticsController* StatisticsController::Instance() { return gInstance; }

void StatisticsController::Awake() {
  ApplicationModel::coinReport = &StatisticsController::LogCoin;
  // A second controller stops here, so the services start once and the first one stays the
  // instance.
  if (gInstance) return;
  gInstance = this;
  if (ff::SceneManager* sm = ff::SceneManager::Current()) sm->DontDestroyOnLoad(&GetNode());
  ff::MainThreadDispatcher::Instance();
  // The app-events and deep-link service, then analytics, then attribution.
  auto initComplete = [] {
    // This also runs as the callback given to Init, so it has to find out for itself whether the
    // initialisation worked.
    if (!AppLinkService::IsInitialized()) {
      ff::Log::Debug("app events: failed to initialise");
      return;
    }
    AppLinkService::ActivateApp();
    AppLinkService::LogAppEvent("start");
    AppLinkService::GetAppLink(&StatisticsController::OnDeepLinkCallback);
    AppLinkService::FetchDeferredAppLinkData(&StatisticsController::OnDeferredAppLinkCallback);
  };
  if (AppLinkService::IsInitialized()) {
    AppLinkService::ActivateApp();
    initComplete();
  } else {
    // Game time stands still while the window is hidden.
    AppLinkService::Init(initComplete, [](bool shown) {
      if (ff::App* app = ff::App::CurrentOrNull()) app->GetClock().SetTimeScale(shown ? 1.0f : 0.0f);
    });
  }
  AnalyticsManager::Initialize();
  // The response is queued on the dispatcher, so it is handled after the analytics start above; an
  // empty profile folder name gives no attribution.
  LocalAttributionService::Start(AppLinkService::ProfileDir(), &StatisticsController::OnAttributionChanged);
}

void StatisticsController::OnDestroy() {
  // A duplicate that Awake turned away must not shut down the analytics that the first controller
  // still uses.
  if (gInstance != this) return;
  gInstance = nullptr;
  // No readiness check may still be running when the program's statics go, and nothing
  // held for it is lost.
  AnalyticsManager::Shutdown();
}

void StatisticsController::LogCoin(const char* event, int32_t coinNum, const std::string& productType,
                                   const std::optional<std::string>& origin) {
  AttributeMap map{{"coin_num", coinNum}, {"product_type", productType}};
  // Without an origin the key is left out altogether, as an entry without a value would be
  // rejected; when given, it comes third, after "coin_num" and "product_type".
  if (origin) map.Set("origin", *origin);
  LogEvent(event, map);
}

void StatisticsController::LogEvent(const std::string& eventId, const std::optional<AttributeMap>& attributes) {
  LogEventWithParam(eventId, attributes);
}

void StatisticsController::LogEventWithParam(const std::string& eventId,
                                             const std::optional<AttributeMap>& attributes) {
  // A missing map is handed on as it is, not turned into an empty one.
  AnalyticsManager::LogEvent(eventId, attributes);
}

void StatisticsController::OnDeepLinkCallback(const AppLinkResult& result) { CampaignAttribution::OnDeepLink(result); }

// Direct and deferred links are treated alike: whichever first brings a complete campaign is
// stored, and the other then changes nothing.
void StatisticsController::OnDeferredAppLinkCallback(const AppLinkResult& result) {
  CampaignAttribution::OnDeepLink(result);
}

void StatisticsController::OnAttributionChanged(const std::string& response) {
  // The name "attribution" makes the logged event "attribution-res".
  CampaignAttribution::OnAttributionResponse(LocalAttributionService::kName, response);
}

void StatisticsController::Attribution(const std::map<std::string, std::string>& querys) {
  CampaignAttribution::Attribution(querys);
}

void StatisticsController::LogAdNetstate(const std::string& state, double delay) {
  LogEvent("ad_netstate", AttributeMap{{"value", delay}, {"ad_state", state}, {"version", ADInstance::version}});
}
