/*
 * Checks the queue that carries work from any thread to the main thread, where it runs as the app
 * advances its frames. The tests enqueue closures, step frames by hand and look at what ran and
 * when. They pin down order per thread, delays, work that queues more work, and the dropping of
 * leftovers when an app ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "platform/MainThreadDispatcher.h"

namespace ff {
namespace {

struct DispatcherFixture : ::testing::Test {
  App app{AppOptions{}, std::make_unique<HeadlessPlatform>()};
  void SetUp() override {
    app.Scenes().Register("T", [](Scene&) {});
    app.Scenes().LoadScene("T");
  }
};

TEST_F(DispatcherFixture, WorkFromManyThreadsRunsOnTheMainThreadInEachThreadsOrder) {
  constexpr int kThreads = 4, kEach = 200;
  // Needs no lock because the worker threads only enqueue; the closures that write here run later,
  // inside RunFrames.
  std::vector<std::pair<int, int>> ran;  // (thread, sequence), touched only on the main thread
  const auto mainId = std::this_thread::get_id();
  bool offMain = false;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        MainThreadDispatcher::Enqueue([&, t, i] {
          offMain |= std::this_thread::get_id() != mainId;
          ran.emplace_back(t, i);
        });
    });
  // Joining first means all 800 closures are queued before the frame that has to run them.
  for (auto& th : threads) th.join();
  EXPECT_TRUE(ran.empty());  // nothing runs before the next frame
  app.RunFrames(1);
  ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_FALSE(offMain);
  std::vector<int> next(kThreads, 0);
  // Threads may interleave freely, but the numbers from each one must come out as 0, 1, 2 and so
  // on.
  for (auto [t, i] : ran) EXPECT_EQ(i, next[t]++);
}

TEST_F(DispatcherFixture, DelayedWorkWaitsItsSecondsAndWorkQueuedByWorkWaitsForTheNextFrame) {
  std::vector<std::string> log;
  // Queued first but delayed, so it must not hold back the undelayed work behind it.
  MainThreadDispatcher::Enqueue([&] { log.push_back("late"); }, 0.5f);
  MainThreadDispatcher::Enqueue([&] {
    log.push_back("first");
    MainThreadDispatcher::Enqueue([&] { log.push_back("nested"); });
  });
  app.RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  app.RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "nested"}));
  // This makes 1 + 1 + 13 = 15 frames with the delayed work still waiting; the sixteenth runs it.
  app.RunFrames(13);
  EXPECT_EQ(log.size(), 2u);
  app.RunFrames(1);
  EXPECT_EQ(log.back(), "late");
  EXPECT_TRUE(MainThreadDispatcher::Exists());
}

// Work that queues itself again (an answer that asks again at once) runs once a frame
// instead of holding the frame up for ever; bounded here so a regression fails, not hangs.
TEST_F(DispatcherFixture, WorkThatRequeuesItselfRunsOnceAFrame) {
  int runs = 0;
  // The closure refers to itself by reference, so this variable has to live for as long as queued
  // copies can run.
  std::function<void()> again = [&] {
    if (++runs < 1000) MainThreadDispatcher::Enqueue(again);
  };
  MainThreadDispatcher::Enqueue(again);
  app.RunFrames(3);
  EXPECT_EQ(runs, 3);
  // The third run has queued a fourth, which waits for a frame that never comes.
  EXPECT_EQ(MainThreadDispatcher::Pending(), 1u);
}

}  // namespace
}  // namespace ff

namespace ff {
namespace {

TEST(Dispatcher, WorkQueuedForOneRunNeverReachesTheNext) {
  bool ran = false;
  {
    App first(AppOptions{}, std::make_unique<HeadlessPlatform>());
    // No frame runs in this app, so the work is still queued when the block ends and the app is
    // destroyed.
    MainThreadDispatcher::Enqueue([&] { ran = true; });
  }
  App second(AppOptions{}, std::make_unique<HeadlessPlatform>());
  second.Scenes().Register("T", [](Scene&) {});
  second.Scenes().LoadScene("T");
  second.RunFrames(2);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace ff
