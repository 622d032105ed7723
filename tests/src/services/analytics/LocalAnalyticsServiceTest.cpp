#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/Log.h"
#include "prefs/Prefs.h"
#include "services/analytics/AnalyticsLogReader.h"
#include "services/analytics/LocalAnalyticsService.h"
#include "support/SmallDisk.h"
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

// Levels as the game stores and logs them: a few profile changes and events each. Returns
// the largest size either write-ahead log reached.
uintmax_t PlayLevels(ff::Prefs& prefs, LocalAnalyticsService& log, const fs::path& dir, int levels) {
  uintmax_t largest = 0;
  std::string foods = "[0,1,2,3,4";
  for (int level = 1; level <= levels; ++level) {
    const std::string stage = std::to_string(level);
    log.LogEvent("game_start", {AnalyticsParameter::Text("stage", stage)});
    log.LogEvent("ad_show", {AnalyticsParameter::Text("position", "level_start"), AnalyticsParameter::Text("type", "inter")});
    log.LogEvent("game_finish", {AnalyticsParameter::Text("stage", stage), AnalyticsParameter::Text("status", "normal"),
                                 AnalyticsParameter::Double("time", 12.5 + level), AnalyticsParameter::Integer("moves", 7)});
    log.LogEvent("coin_get", {AnalyticsParameter::Integer("count", 35), AnalyticsParameter::Text("source", "game")});
    prefs.SetInt("userPassLevel", level);
    prefs.SetInt("userMoneyCount", 35 * level);
    prefs.SetInt("userRewardFoodSchedule", level * 7 % 100);
    if (level % 10 == 0) {
      foods += "," + std::to_string(level / 10 + 4);
      prefs.SetString("userUnlockFoodList", foods + "]");
    }
    std::error_code ec;
    for (const char* wal : {"prefs.db-wal", "analytics.db-wal"}) {
      const uintmax_t size = fs::file_size(dir / wal, ec);
      if (!ec) largest = std::max(largest, size);
    }
  }
  return largest;
}

// Both write-ahead logs stay small over a long run, and on a small disk the analytics log
// gives way: it stops growing with one line while the profile still has its room, so the
// profile loses nothing, also at its next start. Each disk is a file system of its own,
// mounted in a child process.
TEST(LocalAnalyticsService, OnASmallDiskTheLogGivesWayToTheProfileAndBothLogsStaySmall) {
  TempDir temp("analytics-small-disk");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    struct Disk {
      const char* name;
      size_t bytes;
      bool small;
    };
    for (const Disk disk : {Disk{"roomy", 16 << 20, false}, Disk{"small", 300 << 10, true}}) {
      SCOPED_TRACE(disk.name);
      const fs::path dir = temp.path / disk.name;
      fs::create_directories(dir);
      if (const std::string why = MountSmallDisk(dir.string(), disk.bytes); !why.empty()) {
        std::printf("no file system of its own here (%s)\n", why.c_str());
        _exit(77);
      }
      std::string captured;
      ff::Log::SetCapture(&captured);
      {
        ff::Prefs prefs;
        EXPECT_TRUE(prefs.Open((dir / "prefs.db").string()));
        LocalAnalyticsService log((dir / "analytics.db").string());
        const uintmax_t largest = PlayLevels(prefs, log, dir, 400);
        EXPECT_LE(largest, 96u << 10) << "a write-ahead log grew past its bound";
        EXPECT_FALSE(prefs.HasUnsavedChanges());
      }
      {
        ff::Prefs prefs;  // the next start makes the profile's log and index again
        EXPECT_TRUE(prefs.Open((dir / "prefs.db").string()));
        EXPECT_EQ(prefs.GetInt("userPassLevel"), 400);
        EXPECT_EQ(prefs.GetInt("userMoneyCount"), 35 * 400);
        EXPECT_EQ(prefs.GetString("userUnlockFoodList"), "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44]");
        prefs.SetInt("userPassLevel", 401);
        EXPECT_FALSE(prefs.HasUnsavedChanges());
      }
      ff::Log::SetCapture(nullptr);
      EXPECT_EQ(captured.find("progress is not being saved"), std::string::npos) << captured;
      EXPECT_EQ(captured.find("changes could not be written"), std::string::npos) << captured;
      const bool gaveWay = captured.find("events are dropped until there is room") != std::string::npos;
      EXPECT_EQ(gaveWay, disk.small) << captured;
      if (disk.small) {
        EXPECT_EQ(std::count(captured.begin(), captured.end(), '\n'), 1) << captured;
      } else {
        EXPECT_EQ(EventNames((dir / "analytics.db").string()).size(), 1600u);
      }
    }
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount a file system of its own here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's failures above";
}

}  // namespace
