#include "services/analytics/StatisticsController.h"

#include "platform/MainThreadDispatcher.h"
#include "scene/Node.h"
#include "scene/SceneManager.h"
#include "services/ads/ADInstance.h"
#include "services/analytics/AnalyticsManager.h"

namespace {
StatisticsController* gInstance = nullptr;
}

StatisticsController* StatisticsController::Instance() { return gInstance; }

void StatisticsController::Awake() {
  if (gInstance) return;
  gInstance = this;
  if (ff::SceneManager* sm = ff::SceneManager::Current()) sm->DontDestroyOnLoad(&GetNode());
  ff::MainThreadDispatcher::Instance();
  AnalyticsManager::Initialize();
}

void StatisticsController::OnDestroy() {
  if (gInstance != this) return;
  gInstance = nullptr;
  // No readiness check may still be running when the program's statics go, and nothing
  // held for it is lost.
  AnalyticsManager::Shutdown();
}

void StatisticsController::LogEvent(const std::string& eventId, const std::optional<AttributeMap>& attributes) {
  LogEventWithParam(eventId, attributes);
}

void StatisticsController::LogEventWithParam(const std::string& eventId,
                                             const std::optional<AttributeMap>& attributes) {
  AnalyticsManager::LogEvent(eventId, attributes);
}

void StatisticsController::LogAdNetstate(const std::string& state, double delay) {
  LogEvent("ad_netstate", AttributeMap{{"value", delay}, {"ad_state", state}, {"version", ADInstance::version}});
}
