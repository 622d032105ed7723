/*
 * Stands in for the real analytics back end, keeping the events and user properties it is sent and
 * holding the readiness answer back until a test gives it. The service owns no data: it writes
 * through pointers into the FakeAnalytics that installed it. A dependency check parks its callback
 * in pending, and Ready takes it out and calls it with the chosen status.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/AnalyticsService.h"

// An analytics service whose readiness the test ends by hand; records what reaches it.
class FakeAnalyticsService : public AnalyticsService {
 public:
  struct Event {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
    // The pointer leads into this event's own parameters, so it dangles once the event is moved or
    // destroyed. With duplicate names the first wins.
    const AnalyticsParameter* Find(const std::string& key) const {
      for (const auto& p : parameters)
        if (p.name == key) return &p;
      return nullptr;
    }
    std::vector<std::string> Keys() const {
      std::vector<std::string> keys;
      for (const auto& p : parameters) keys.push_back(p.name);
      return keys;
    }
  };

  std::vector<Event>* events;
  std::vector<std::pair<std::string, std::string>>* properties;
  std::function<void(DependencyStatus)>* pending;
  int* checks;

  FakeAnalyticsService(std::vector<Event>* e, std::vector<std::pair<std::string, std::string>>* p,
                       std::function<void(DependencyStatus)>* done, int* c)
      : events(e), properties(p), pending(done), checks(c) {}
  void CheckDependencies(std::function<void(DependencyStatus)> done) override {
    // A second check before Ready replaces the parked callback, so only the latest one gets an
    // answer.
    ++*checks;
    *pending = std::move(done);
  }
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override {
    events->push_back({name, parameters});
  }
  void SetUserProperty(const std::string& name, const std::string& value) override {
    properties->emplace_back(name, value);
  }
};

// Installs a fresh FakeAnalyticsService for the test's life; the recorded data outlives it.
struct FakeAnalytics {
  std::vector<FakeAnalyticsService::Event> events;
  std::vector<std::pair<std::string, std::string>> properties;
  std::function<void(AnalyticsService::DependencyStatus)> pending;
  int checks = 0;

  FakeAnalytics() {
    AnalyticsManager::Reset();
    AnalyticsManager::SetService(std::make_unique<FakeAnalyticsService>(&events, &properties, &pending, &checks));
  }
  // The body runs before the members are destroyed, so the service's pointers are still valid
  // during the reset.
  ~FakeAnalytics() { AnalyticsManager::Reset(); }
  // Ends the readiness check, or (when none is pending) starts and ends one.
  void Ready(AnalyticsService::DependencyStatus status = AnalyticsService::DependencyStatus::Available) {
    if (!pending) AnalyticsManager::Initialize();
    // Emptied before the call, so a check started from inside the callback can park a new one
    // without it being wiped.
    auto done = std::move(pending);
    pending = nullptr;
    if (done) done(status);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.name);
    return names;
  }
};
