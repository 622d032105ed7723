#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "services/analytics/AnalyticsParameter.h"

// Reads back the local analytics log (see LocalAnalyticsService), read-only.
class AnalyticsLogReader {
 public:
  struct Event {
    int64_t id = 0;
    double loggedAt = 0;  // seconds since 1970
    std::string name;
    std::vector<AnalyticsParameter> parameters;

    const AnalyticsParameter* Find(const std::string& key) const {
      for (const auto& p : parameters)
        if (p.name == key) return &p;
      return nullptr;
    }
  };
  struct UserProperty {
    std::string name;
    std::string value;
  };

  // Every event in logging order; false with a one-line `error` when the file cannot be read.
  static bool Read(const std::string& path, std::vector<Event>& events, std::vector<UserProperty>& properties,
                   std::string& error);
};
