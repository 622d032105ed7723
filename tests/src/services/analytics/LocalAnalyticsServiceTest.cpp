#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/Log.h"
#include "services/analytics/AnalyticsLogReader.h"
#include "services/analytics/LocalAnalyticsService.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> EventNames(const std::string& path) {
  std::vector<AnalyticsLogReader::Event> events;
  std::vector<AnalyticsLogReader::UserProperty> props;
  std::string error;
  EXPECT_TRUE(AnalyticsLogReader::Read(path, events, props, error)) << error;
  std::vector<std::string> names;
  for (const auto& e : events) names.push_back(e.name);
  return names;
}

// A log another program holds locked (for a second more) drops events at once, with one
// line, rather than stalling the frame that logs them, and says in one more line when it
// records again, with how many it lost meanwhile.
TEST(LocalAnalyticsService, ALogThatCannotBeWrittenSaysWhenItRecordsAgain) {
  TempDir temp("analytics-locked");
  const std::string path = (temp.path / "analytics.db").string();
  std::string captured;
  ff::Log::SetCapture(&captured);
  {
    LocalAnalyticsService log(path);
    log.LogEvent("game_start", {});
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &locker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([locker] {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    log.LogEvent("game_finish", {AnalyticsParameter::Text("stage", "1")});
    log.SetUserProperty("utm_source", "x");
    release.join();
    sqlite3_close(locker);
    EXPECT_EQ(std::count(captured.begin(), captured.end(), '\n'), 1) << captured;
    EXPECT_NE(captured.find("events are dropped until it can be written"), std::string::npos) << captured;
    log.LogEvent("game_start", {});
    log.LogEvent("game_finish", {});
  }
  ff::Log::SetCapture(nullptr);
  EXPECT_EQ(std::count(captured.begin(), captured.end(), '\n'), 2) << captured;
  EXPECT_NE(captured.find("can be written again; events are recorded again (2 dropped meanwhile)"), std::string::npos)
      << captured;
  EXPECT_EQ(EventNames(path), (std::vector<std::string>{"game_start", "game_start", "game_finish"}));
}

}  // namespace
