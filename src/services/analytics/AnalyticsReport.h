#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "services/analytics/AnalyticsLogReader.h"

// Turns an event log into the texts flipfeast-analytics prints: the events one a line,
// and a funnel per level (starts, finishes, skips, hints taken, average seconds per finish
// or skip).
class AnalyticsReport {
 public:
  struct Stage {
    int starts = 0;
    int finishes = 0;
    int skips = 0;
    int hints = 0;
    double totalTime = 0;  // over finishes and skips
    int timed = 0;
    double AverageTime() const { return timed ? totalTime / timed : 0; }
  };

  // Levels by number; events whose "stage" is not a level number are left out.
  static std::map<int, Stage> Funnel(const std::vector<AnalyticsLogReader::Event>& events);
  static std::string EventLines(const std::vector<AnalyticsLogReader::Event>& events);
  static std::string PropertyLines(const std::vector<AnalyticsLogReader::UserProperty>& properties);
  static std::string FunnelTable(const std::map<int, Stage>& funnel);
  // One parameter as shown: texts quoted, numbers as they are.
  static std::string Shown(const AnalyticsParameter& p);
  // A logged text with its control bytes, quotes and backslashes written as \xNN.
  static std::string Printable(std::string_view text);
};
