/*
 * Follows analytics events from the logging calls to the service and, for the local service, on
 * into its log file. The first tests use a fake service whose readiness they trigger themselves,
 * which lets them look at the queue before and after the hand-over. The later ones write a real
 * log in a temporary folder, end the service and read the file back through AnalyticsLogReader.
 * They cover a normal run, a program that ends before the readiness answer, and a log file that is
 * already damaged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "core/Log.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "scene/Node.h"
#include "services/analytics/AnalyticsLogReader.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/LocalAnalyticsService.h"
#include "services/analytics/StatisticsController.h"
#include "support/FakeAnalyticsService.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using Kind = AnalyticsParameter::Kind;
using Status = AnalyticsService::DependencyStatus;

namespace {

TEST(AnalyticsManager, EventsBeforeReadinessArriveOnceInLoggingOrderAtTheHandOver) {
  FakeAnalytics fake;
  std::vector<std::string> order;
  AnalyticsManager::Initialize([&](bool ok) { order.push_back(ok ? "ready:ok" : "ready:no"); });
  AnalyticsManager::LogEvent("game_start", AttributeMap{{"stage", "1"}});
  AnalyticsManager::SetUserProperty("utm_source", "fb");
  StatisticsController::LogEvent("game_book_page_show");
  AnalyticsManager::Initialize();  // started once only
  EXPECT_EQ(fake.checks, 1);
  EXPECT_TRUE(fake.events.empty());
  // Only events are counted here: of the three calls above, the user property is left out, which
  // gives 2.
  EXPECT_EQ(AnalyticsManager::PendingEventCount(), 2u);

  fake.Ready(Status::Unavailable);  // sent whatever the status
  EXPECT_EQ(order, (std::vector<std::string>{"ready:no"}));
  EXPECT_EQ(fake.Names(), (std::vector<std::string>{"game_start", "game_book_page_show"}));
  // An event logged without a map arrives with an empty parameter list, not with the previous
  // event's parameters.
  EXPECT_TRUE(fake.events[1].parameters.empty());
  ASSERT_EQ(fake.properties.size(), 1u);
  EXPECT_EQ(fake.properties[0], (std::pair<std::string, std::string>{"utm_source", "fb"}));

  AnalyticsManager::LogEvent("game_finish");  // straight through now
  EXPECT_EQ(fake.events.size(), 3u);
  EXPECT_EQ(AnalyticsManager::PendingEventCount(), 0u);
  bool late = false;
  // The check is over by now, so the callback runs inside this call with the known result. The
  // status was Unavailable, so ok is false and late becomes true.
  AnalyticsManager::Initialize([&](bool ok) { late = !ok; });  // answered at once
  EXPECT_TRUE(late);
}

TEST(AnalyticsManager, ParametersKeepTheirOrderAndBecomeTheServiceKinds) {
  FakeAnalytics fake;
  fake.Ready();
  AttributeMap map;
  map.Set("i32", int32_t{-7});
  // 2 to the 40th does not fit in 32 bits, so narrowing the value on the way would show.
  map.Set("i64", int64_t{1} << 40);
  // 0.25 is exact in binary, so the float widened to a double still compares equal.
  map.Set("f", 0.25f);
  map.Set("d", 2.5);
  map.Set("s", "text");
  map.Set("yes", true);
  map.Set("no", false);
  StatisticsController::LogEventWithParam("kinds", map);
  ASSERT_EQ(fake.events.size(), 1u);
  // Both integer widths become Integer, float and double both become Double, and a bool becomes
  // the text "True" or "False" with a capital letter.
  EXPECT_EQ(fake.events[0].parameters,
            (std::vector<AnalyticsParameter>{
                AnalyticsParameter::Integer("i32", -7), AnalyticsParameter::Integer("i64", int64_t{1} << 40),
                AnalyticsParameter::Double("f", 0.25), AnalyticsParameter::Double("d", 2.5),
                AnalyticsParameter::Text("s", "text"), AnalyticsParameter::Text("yes", "True"),
                AnalyticsParameter::Text("no", "False")}));
}

TEST(AnalyticsManager, AnEntryWithoutAValueDropsThatEventWithAnErrorLine) {
  FakeAnalytics fake;
  std::string captured;
  ff::Log::SetCapture(&captured);
  // One entry without a value is enough to lose the whole event, including its good "stage" entry.
  // The next event is not affected.
  AnalyticsManager::LogEvent("bad", AttributeMap{{"stage", "1"}, {"broken", std::monostate{}}});
  AnalyticsManager::LogEvent("good");
  fake.Ready();
  // The capture points at a local string, so it is taken off before that string goes out of scope.
  ff::Log::SetCapture(nullptr);
  EXPECT_EQ(fake.Names(), (std::vector<std::string>{"good"}));
  EXPECT_NE(captured.find("'bad' dropped"), std::string::npos) << captured;
}

TEST(AnalyticsManager, LoggingFromManyThreadsDuringTheHandOverLosesAndRepeatsNothing) {
  FakeAnalytics fake;
  AnalyticsManager::Initialize();
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) AnalyticsManager::LogEvent("e" + std::to_string(t) + "_" + std::to_string(i));
    });
  // The service becomes ready while the threads may still be logging, so some events can pass
  // through the queue and others go straight to the service.
  fake.Ready();
  // All threads have to be finished before the event list is read below without a lock.
  for (auto& th : threads) th.join();
  ASSERT_EQ(fake.events.size(), static_cast<size_t>(kThreads * kEach));
  std::vector<int> next(kThreads, 0);
  for (const auto& e : fake.events) {
    // The thread number is the single character after the "e", which holds while kThreads stays at
    // ten or less. For "e2_0", t is 2 and next[2] goes from 0 to 1, so that thread's next event
    // must be "e2_1". The order between different threads is left open.
    const int t = e.name[1] - '0';
    EXPECT_EQ(e.name, "e" + std::to_string(t) + "_" + std::to_string(next[t]++));
  }
}

TEST(LocalAnalyticsService, TheEventLogKeepsNamesParametersKindsAndOrderAcrossARestart) {
  TempDir temp("analytics-log");
  const fs::path dir = temp.path;
  const std::string path = (dir / "analytics.db").string();
  {
    ff::App app(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>());
    app.Scenes().Register("T", [](ff::Scene&) {});
    app.Scenes().LoadScene("T");
    // Drops whatever an earlier test left in the static manager, so that the new service gets a
    // check of its own.
    AnalyticsManager::Reset();
    AnalyticsManager::SetService(std::make_unique<LocalAnalyticsService>(path));
    bool ready = false;
    AnalyticsManager::Initialize([&](bool ok) { ready = ok; });
    StatisticsController::LogEvent("game_start", AttributeMap{{"stage", "3"}});
    AnalyticsManager::SetUserProperty("utm_campaign", "spring");
    // The check ends on its own thread and is handed to the main thread by the dispatcher.
    for (int i = 0; i < 5000 && !ready; ++i) {
      // The sleep gives the checking thread time and the frame runs what it handed over. The limit
      // of 5000 rounds turns an answer that never comes into a failed assertion instead of a hang.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      app.RunFrames(1);
    }
    ASSERT_TRUE(ready);
    StatisticsController::LogEvent("game_finish",
                                   AttributeMap{{"stage", "3"}, {"status", "normal"}, {"time", 12.5f}, {"n", 4}});
    AnalyticsManager::Reset();
  }
  std::vector<AnalyticsLogReader::Event> events;
  std::vector<AnalyticsLogReader::UserProperty> props;
  std::string error;
  ASSERT_TRUE(AnalyticsLogReader::Read(path, events, props, error)) << error;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "game_start");
  EXPECT_EQ(events[1].name, "game_finish");
  // The kinds survive the file: 12.5f comes back as a Double and 4 as an Integer, while "3" stays
  // text although it looks like a number.
  EXPECT_EQ(events[1].parameters,
            (std::vector<AnalyticsParameter>{
                AnalyticsParameter::Text("stage", "3"), AnalyticsParameter::Text("status", "normal"),
                AnalyticsParameter::Double("time", 12.5), AnalyticsParameter::Integer("n", 4)}));
  // Two events logged in quick succession may carry the same time, so equal is allowed.
  EXPECT_LE(events[0].loggedAt, events[1].loggedAt);
  ASSERT_EQ(props.size(), 1u);
  EXPECT_EQ(props[0].value, "spring");
  fs::remove_all(dir);
  // With the folder gone, Read has to fail with a message instead of returning an empty log.
  EXPECT_FALSE(AnalyticsLogReader::Read(path, events, props, error));
  EXPECT_NE(error.find("no analytics log"), std::string::npos);
}

}  // namespace

namespace {

TEST(LocalAnalyticsService, EventsHeldWhenTheProgramEndsBeforeTheAnswerArrivesAreStillWritten) {
  TempDir temp("analytics-exit");
  const fs::path dir = temp.path;
  const std::string path = (dir / "analytics.db").string();
  {
    ff::App app(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>());
    app.Scenes().Register("T", [](ff::Scene& s) { s.CreateNode("stats")->AddComponent<StatisticsController>(); });
    AnalyticsManager::Reset();
    AnalyticsManager::SetService(std::make_unique<LocalAnalyticsService>(path));
    app.Scenes().LoadScene("T");  // the wrapper starts the check
    StatisticsController::LogEvent("game_start", AttributeMap{{"stage", "1"}});
    // No frame runs: the answer never reaches the main thread before the app goes.
  }
  // Since no frame ran, the held event has to be written during the shutdown, and the log is read
  // only after both the app and the manager's state are gone.
  AnalyticsManager::Reset();
  std::vector<AnalyticsLogReader::Event> events;
  std::vector<AnalyticsLogReader::UserProperty> props;
  std::string error;
  ASSERT_TRUE(AnalyticsLogReader::Read(path, events, props, error)) << error;
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "game_start");
  fs::remove_all(dir);
}

}  // namespace

namespace {

// A damaged log is moved aside with one line and logging goes on in a fresh one, in the
// same run; an event that found it damaged is not lost.
TEST(LocalAnalyticsService, ADamagedLogIsMovedAsideAndLoggingGoesOnInAFreshOne) {
  // A way to damage the file at the given path, and the name that a failure prints for it.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;
  };
  auto write = [](const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  };
  // Three kinds of damage: bytes that are no database at all, the 16-byte SQLite signature with
  // nothing after it, and a real log cut short. The length 16 is passed because the signature ends
  // in a NUL, where a plain C string would stop.
  const Case cases[] = {
      {"random bytes", [&](const std::string& p) { write(p, std::string(6000, '\x5a')); }},
      {"header only", [&](const std::string& p) { write(p, std::string("SQLite format 3\0", 16)); }},
      {"truncated",
       [](const std::string& p) {
         {
           // The inner block ends this service before the file is cut. 300 events of 100
           // characters each make at least 30000 bytes, so the cut removes real content.
           LocalAnalyticsService log(p);
           for (int i = 0; i < 300; ++i)
             log.LogEvent("game_start", {AnalyticsParameter::Text("stage", std::string(100, 's'))});
         }
         // An SQLite file is made of whole pages, so half its size plus 10 bytes ends in the
         // middle of one.
         fs::resize_file(p, fs::file_size(p) / 2 + 10);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir temp("analytics-damaged");
    const std::string path = (temp.path / "analytics.db").string();
    c.spoil(path);
    std::string captured;
    ff::Log::SetCapture(&captured);
    {
      LocalAnalyticsService log(path);
      log.LogEvent("game_finish", {AnalyticsParameter::Text("stage", "2")});
      log.SetUserProperty("utm_source", "x");
    }
    ff::Log::SetCapture(nullptr);
    EXPECT_EQ(std::count(captured.begin(), captured.end(), '\n'), 1) << captured;
    EXPECT_NE(captured.find("moved it to"), std::string::npos) << captured;
    int aside = 0;
    // A find result of 0 means that the name starts with the prefix, and the comparison then adds
    // 1. More than one file set aside is accepted.
    for (const auto& e : fs::directory_iterator(temp.path))
      aside += e.path().filename().string().find("analytics.db.corrupt-") == 0;
    EXPECT_GE(aside, 1);
    std::vector<AnalyticsLogReader::Event> events;
    std::vector<AnalyticsLogReader::UserProperty> props;
    std::string error;
    ASSERT_TRUE(AnalyticsLogReader::Read(path, events, props, error)) << error;
    // Only the new event is there: in the truncated case, none of the 300 older ones is carried
    // over into the fresh log.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "game_finish");
    ASSERT_EQ(props.size(), 1u);
  }
}

}  // namespace
