#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/analytics/AnalyticsService.h"
#include "services/analytics/AttributeMap.h"

// Static front of the analytics service. Events and user properties logged before the
// service's readiness check has ended are held, in order, and handed over exactly once
// when it ends; after that they go straight to the service, whatever the check said.
// Every member may be called from any thread.
class AnalyticsManager {
 public:
  AnalyticsManager() = delete;

  struct PendingEvent {
    std::string eventId;
    std::optional<AttributeMap> attributes;
  };
  struct AttrEvent {
    std::string eventId;
    std::string value;
  };

  static void LogEvent(const std::string& eventId, const std::optional<AttributeMap>& attributes = std::nullopt);
  static void SetUserProperty(const std::string& name, const std::string& property);
  // Starts the readiness check once.
  static void Initialize();
  // Calls back with whether the service is available: at once when the check has ended,
  // else at the hand-over.
  static void Initialize(std::function<void(bool)> initializedMethod);

  // Converts and sends one event now: integers stay integers, floats widen to double,
  // bools become "True"/"False". False (with an error line) when the event was dropped.
  static bool LogEventWithParam(const std::string& eventId, const std::optional<AttributeMap>& attributes);
  static void DirectSetUserProperty(const std::string& name, const std::string& property);
  // The service's parameters for `attributes`; false names the first bad entry in `error`.
  static bool Convert(const AttributeMap& attributes, std::vector<AnalyticsParameter>& out, std::string& error);

  // The service in use. Without one set, the local event log beside the preference store
  // is created at the first use.
  static void SetService(std::unique_ptr<AnalyticsService> service);
  static AnalyticsService& Service();
  // Back to "not started" with nothing held and no service (tests, a new profile).
  static void Reset();
  // Waits for the service's background work (the readiness check) to end.
  static void WaitIdle();
  // At shutdown: waits for the readiness check and, when it has ended but its answer has
  // not reached the main thread yet, hands the held events over now instead of losing them.
  static void Shutdown();

  static bool Initialized();
  static bool HasInitialized();
  static size_t PendingEventCount();

 private:
  static void HandOver(AnalyticsService::DependencyStatus status);
};
