#pragma once
#include <functional>
#include <string>
#include <vector>

#include "services/analytics/AnalyticsParameter.h"

// The analytics service behind AnalyticsManager. The program ships a local one (an event
// log beside the preferences); a hosted service would sit behind the same calls.
class AnalyticsService {
 public:
  enum class DependencyStatus { Available, Unavailable };

  virtual ~AnalyticsService() = default;
  // Starts the readiness check; `done` is called once, on the main thread, when it ends.
  virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  // Returns once no work of the service runs on another thread (before shutting down).
  virtual void WaitIdle() {}
  // Whether the readiness check has ended (its answer may still be on its way to the
  // main thread), and with what.
  virtual bool CheckFinished(DependencyStatus& status) const {
    (void)status;
    return false;
  }
};
