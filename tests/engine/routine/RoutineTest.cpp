/*
 * Runs coroutine routines on a headless app and checks on which frame, and in which order, each
 * wait lets them go on. StartRoutine runs a routine at once up to its first wait; RunFrames then
 * drives the later steps. Routines report through pointers to counters or logs owned by the test
 * or fixture, and a routine ends early when it is stopped, or when its node is deactivated or
 * destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "scene/Component.h"
#include "scene/Node.h"

namespace ff {
namespace {

// Adds nothing to Component; it is there to own the routines that the tests start.
struct Host : Component {};

struct RoutineFixture : ::testing::Test {
  std::vector<int64_t> frames;  // frame numbers at which a routine step ran
  App app{AppOptions{}, std::make_unique<HeadlessPlatform>()};
  Host* host = nullptr;
  void SetUp() override {
    app.Scenes().Register("T", [](Scene&) {});
    app.Scenes().LoadScene("T");
    host = app.Scenes().ActiveScene()->CreateNode("host")->AddComponent<Host>();
  }
  int64_t Frame() { return app.GetClock().FrameCount(); }
};

// Records one frame number before each wait and one after the last, so 3 repeats leave 4 entries
// and 3 gaps to compare.
Routine Steps(RoutineFixture* f, float seconds, int repeats) {
  for (int i = 0; i < repeats; ++i) {
    f->frames.push_back(f->Frame());
    co_await WaitSeconds{seconds};
  }
  f->frames.push_back(f->Frame());
}

TEST_F(RoutineFixture, WaitSecondsCountsExactFramesAt30Fps) {
  struct Case {
    float seconds;
    int64_t framesPerStep;
  };
  // At 30 frames a second 0.2 s is 6 frames and 1 s is 30. Zero still waits one frame, and 0.05 s
  // is 1.5 frames, rounded up to 2.
  for (Case c : {Case{0.2f, 6}, Case{1.0f, 30}, Case{0.0f, 1}, Case{0.05f, 2}}) {
    frames.clear();
    app.RunFrames(1);
    host->StartRoutine(Steps(this, c.seconds, 3));
    // The longest case needs 3 * 30 = 90 frames, so 200 lets every case finish before the next
    // clears the list.
    app.RunFrames(200);
    ASSERT_EQ(frames.size(), 4u);
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], c.framesPerStep) << c.seconds;
  }
}

Routine FrameThenEnd(std::vector<std::string>* log) {
  log->push_back("start");
  co_await WaitFrame{};
  log->push_back("frame");
  co_await WaitEndOfFrame{};
  log->push_back("end");
}

struct Logger : Component {
  std::vector<std::string>* log;
  explicit Logger(std::vector<std::string>* l) : log(l) {}
  void Update() override { log->push_back("update"); }
};

TEST_F(RoutineFixture, FrameAndEndOfFrameWaitsFollowTheFrameOrder) {
  std::vector<std::string> log;
  host->GetNode().AddComponent<Logger>(&log);
  host->StartRoutine(FrameThenEnd(&log));
  app.RunFrames(2);
  // Routines resume after Update; the end-of-frame wait ends in the same frame.
  EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "frame", "end", "update"}));
}

Routine Forever(int* count) {
  for (;;) {
    ++*count;
    co_await WaitFrame{};
  }
}

TEST_F(RoutineFixture, StoppedOrOrphanedRoutinesNeverResume) {
  int a = 0, b = 0, c = 0;
  RoutineHandle ha = host->StartRoutine(Forever(&a));
  host->StartRoutine(Forever(&b));
  Node* other = app.Scenes().ActiveScene()->CreateNode("other");
  other->AddComponent<Host>()->StartRoutine(Forever(&c));
  app.RunFrames(3);
  // One count from the start itself plus one for each of the 3 frames.
  EXPECT_EQ(a, 4);
  host->StopRoutine(ha);
  EXPECT_FALSE(app.Routines().IsRunning(ha));
  Node::Destroy(other);
  app.RunFrames(3);
  EXPECT_EQ(a, 4);
  // Only this routine keeps running: 4 + 3 = 7.
  EXPECT_EQ(b, 7);
  EXPECT_EQ(c, 4);  // a node marked for destruction is out of the frame at once
  host->GetNode().SetActive(false);  // deactivating the node stops its routines
  app.RunFrames(2);
  EXPECT_EQ(b, 7);
}

Routine Inner(std::vector<int>* out) {
  out->push_back(1);
  co_await WaitFrame{};
  out->push_back(2);
}
Routine Outer(std::vector<int>* out) {
  co_await Inner(out);
  out->push_back(3);
  co_await WaitUntil{[out] { return out->size() >= 4; }};
  out->push_back(5);
}

TEST_F(RoutineFixture, NestedRoutinesAndWaitUntil) {
  std::vector<int> out;
  host->StartRoutine(Outer(&out));
  EXPECT_EQ(out, (std::vector<int>{1}));
  app.RunFrames(1);
  // When Inner ends, Outer goes on within the same frame and adds 3. The size is then 3, so the
  // WaitUntil holds until the test adds a fourth entry.
  EXPECT_EQ(out, (std::vector<int>{1, 2, 3}));
  out.push_back(4);
  app.RunFrames(1);
  EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 4, 5}));
}

Routine StopsItself(Component* self, int* steps) {
  ++*steps;
  self->StopAllRoutines();  // stopping from inside takes effect at the next wait
  co_await WaitFrame{};
  ++*steps;
}

TEST_F(RoutineFixture, ARoutineCanStopItselfSafely) {
  int steps = 0;
  host->StartRoutine(StopsItself(host, &steps));
  app.RunFrames(3);
  EXPECT_EQ(steps, 1);
}

}  // namespace
}  // namespace ff

namespace ff {
namespace {

struct Waiter : Component {
  bool flag = false;
  bool stopFromPredicate = false;
  int after = 0;
  RoutineHandle handle;
  Routine WaitForFlag() {
    co_await WaitUntil{[this] {
      // The handle is assigned only after StartRoutine returns, so the flag that leads here must
      // be raised later than that.
      if (stopFromPredicate) StopRoutine(handle);
      return flag;
    }};
    ++after;
  }
};

TEST_F(RoutineFixture, WaitUntilSurvivesBeingStoppedFromItsOwnPredicateOrWithItsComponent) {
  auto* w = host->GetNode().AddComponent<Waiter>();
  w->handle = w->StartRoutine(w->WaitForFlag());
  app.RunFrames(2);
  w->stopFromPredicate = true;
  app.RunFrames(1);
  w->flag = true;
  app.RunFrames(2);
  // The stop made during the predicate must win, even though the flag became true afterwards.
  EXPECT_EQ(w->after, 0);

  Node* other = app.Scenes().ActiveScene()->CreateNode("other");
  auto* w2 = other->AddComponent<Waiter>();
  w2->handle = w2->StartRoutine(w2->WaitForFlag());
  app.RunFrames(1);
  Node::Destroy(other);
  // The predicate reads its component through this, so it must not be polled once the component is
  // destroyed.
  app.RunFrames(3);
  EXPECT_EQ(app.Routines().Count(), 0u);
}

}  // namespace
}  // namespace ff
