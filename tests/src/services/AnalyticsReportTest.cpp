/*
 * Writes a small made-up play history through LocalAnalyticsService, reads it back and checks the
 * per-level funnel and the text lines built from it. It then runs the flipfeast-analytics command
 * on the same folder and looks for the same table in its output. Some events carry odd names or
 * texts, to check that they neither disturb the counts nor break up the lines.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "services/analytics/AnalyticsLogReader.h"
#include "services/analytics/AnalyticsReport.h"
#include "services/analytics/LocalAnalyticsService.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using P = AnalyticsParameter;

namespace {

TEST(AnalyticsReport, TheFunnelCountsStartsFinishesSkipsHintsAndAverageTimePerLevel) {
  TempDir temp("analytics-report");
  const fs::path dir = temp.path;
  {
    // The block ends the service before the reader and the command open the same file.
    LocalAnalyticsService log((dir / "analytics.db").string());
    auto start = [&](const char* stage) { log.LogEvent("game_start", {P::Text("stage", stage)}); };
    auto finish = [&](const char* stage, const char* status, double t) {
      log.LogEvent("game_finish", {P::Text("stage", stage), P::Text("status", status), P::Double("time", t)});
    };
    start("1");
    finish("1", "normal", 10);
    auto hint = [&](const char* stage, const char* how, const char* solvable) {
      log.LogEvent("game_hint_click", {P::Text("stage", stage), P::Text("how", how), P::Text("solvable", solvable)});
    };
    start("2");
    hint("2", "video", "True");
    hint("2", "coins", "False");
    start("2");  // reset or relaunch
    hint("2", "video", "True");
    finish("2", "skip", 30);
    start("3");
    finish("3", "normal", 20);
    start("3");
    finish("3", "normal", 40);
    log.LogEvent("brisk_ad_event", {P::Text("position", "skip"), P::Text("ready", "False")});
    log.LogEvent("game_start", {P::Text("stage", "x1")});  // not a level number
    // The line break and the quotes inside this value must be escaped in the output, or the count
    // of one line per event below would be off.
    log.LogEvent("odd", {P::Text("name", "line\nbreak \"q\"")});
    // Texts come from the game and from outside (campaign data): a NUL is just a byte.
    log.LogEvent(std::string("nul\0event", 9), {P::Text(std::string("k\0ey", 4), std::string("a\0b", 3))});
    log.SetUserProperty(std::string("utm\0source", 10), std::string("x\0y", 3));
  }
  std::vector<AnalyticsLogReader::Event> events;
  std::vector<AnalyticsLogReader::UserProperty> props;
  std::string error;
  ASSERT_TRUE(AnalyticsLogReader::Read((dir / "analytics.db").string(), events, props, error)) << error;
  const auto funnel = AnalyticsReport::Funnel(events);
  // Levels 1, 2 and 3 have a row each. The start with stage "x1" stays in the event list but adds
  // no row.
  ASSERT_EQ(funnel.size(), 3u);
  EXPECT_EQ(funnel.at(1).starts, 1);
  EXPECT_EQ(funnel.at(1).finishes, 1);
  EXPECT_EQ(funnel.at(2).starts, 2);
  EXPECT_EQ(funnel.at(2).skips, 1);
  // A game_finish with status "skip" counts as a skip and not as a finish, so level 2 has two
  // starts, one skip and no finish.
  EXPECT_EQ(funnel.at(2).finishes, 0);
  EXPECT_EQ(funnel.at(2).hints, 3);
  EXPECT_EQ(funnel.at(1).hints, 0);
  // Level 3 was finished in 20 and in 40, and (20 + 40) / 2 = 30.
  EXPECT_DOUBLE_EQ(funnel.at(3).AverageTime(), 30);
  const std::string lines = AnalyticsReport::EventLines(events);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), static_cast<long>(events.size()));  // one line each
  EXPECT_NE(lines.find("position=\"skip\" ready=\"False\""), std::string::npos) << lines;

  // The command prints the same for the profile folder.
  const std::string cmd = std::string(FF_BINARY_DIR) + "/flipfeast-analytics '" + dir.string() + "'";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof(buf), p)) out.append(buf, n);
  // The output has been read to its end first, so the command cannot block on a full pipe while
  // pclose waits for it. Zero means that it ended without an error.
  EXPECT_EQ(::pclose(p), 0);
  // Every LogEvent call counts, also those that the funnel ignores; the user property does not.
  EXPECT_NE(out.find("16 events"), std::string::npos) << out;
  EXPECT_NE(out.find("nul\\x00event"), std::string::npos) << out;
  EXPECT_NE(out.find(" k\\x00ey=\"a\\x00b\""), std::string::npos) << out;
  EXPECT_NE(out.find("utm\\x00source = x\\x00y"), std::string::npos) << out;
  EXPECT_NE(out.find(AnalyticsReport::FunnelTable(funnel)), std::string::npos) << out;
  fs::remove_all(dir);
}

}  // namespace
