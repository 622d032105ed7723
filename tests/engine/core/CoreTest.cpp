/*
 * Checks the engine's random numbers, clock, log filter and Euler angle conversion. Most tests
 * work on objects of their own; the log's settings are static, so its test puts them back before
 * it compares the captured text.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/Clock.h"
#include "core/Log.h"
#include "core/Math.h"
#include "core/Random.h"

namespace ff {

TEST(Random, IntegerRangeIsHalfOpenAndEqualBoundsGiveTheBound) {
  Random r(42);
  std::set<int> seen;
  // With ten possible values 5000 draws are plenty to meet each one, and the fixed seed makes
  // every run draw the same numbers.
  for (int i = 0; i < 5000; ++i) {
    const int v = r.Range(30, 40);
    ASSERT_GE(v, 30);
    ASSERT_LT(v, 40);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 10u);
  // Equal bounds leave a half-open range empty; the rule is to return the bound instead.
  EXPECT_EQ(r.Range(7, 7), 7);
  EXPECT_EQ(r.Range(0, 1), 0);
}

TEST(Random, SameSeedSameSequence) {
  Random a(9), b(9), c(10);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    differs |= x != c.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

TEST(Random, FloatRangeStaysInBounds) {
  Random r(3);
  for (int i = 0; i < 1000; ++i) {
    const float v = r.Range(-2.0f, 3.0f);
    ASSERT_GE(v, -2.0f);
    // The float range may return its upper bound, unlike the integer one.
    ASSERT_LE(v, 3.0f);
    const float u = r.Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
  }
}

TEST(Clock, ScaledAndRealTimeAdvanceApart) {
  Clock c;
  c.Advance(1 / 30.0f);
  c.SetTimeScale(0.5f);
  c.Advance(1 / 30.0f);
  EXPECT_NEAR(c.RealTime(), 2 / 30.0, 1e-6);
  // The first step counts in full and the second at half speed: 1/30 + 0.5/30 = 0.05 s, while real
  // time is 2/30.
  EXPECT_NEAR(c.Time(), 1.5 / 30.0, 1e-7);
  EXPECT_NEAR(c.DeltaTime(), 0.5f / 30.0f, 1e-7);
  EXPECT_EQ(c.FrameCount(), 2);
  c.ResetSceneTime();
  EXPECT_EQ(c.Time(), 0.0);
  EXPECT_GT(c.RealTime(), 0.0);
}

TEST(Log, OffSwitchSilencesEverythingButAlerts) {
  std::string captured;
  Log::SetCapture(&captured);
  Log::Info("one {}", 1);
  Log::SetEnabled(false);
  // While logging is off even an error is dropped. Later the raised minimum level holds back info
  // and warning, but alerts pass both filters.
  Log::Error("two");
  Log::Alert("saved data {}", "moved");
  Log::SetEnabled(true);
  Log::SetMinLevel(LogLevel::Error);
  Log::Info("three");
  Log::Warning("four");
  Log::Alert("five");
  Log::SetMinLevel(LogLevel::Info);
  Log::SetCapture(nullptr);
  EXPECT_EQ(captured, "one 1\nsaved data moved\nfive\n");
}

// Angles put in and angles read back after a trip through a quaternion. They differ where several
// triples describe one rotation: 1320 degrees is three full turns plus 240, -30 reads as 330, and
// half a turn about x reads as half turns about y and z.
struct EulerCase {
  Vec3 in;
  Vec3 readBack;
};

TEST(Euler, ReadBackFollowsTheZxyConvention) {
  const EulerCase cases[] = {
      {{0, 180, 0}, {0, 180, 0}},
      {{180, 0, 0}, {0, 180, 180}},
      {{0, 0, 90}, {0, 0, 90}},
      {{-30, 0, 0}, {330, 0, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{0, 0, 1320}, {0, 0, 240}},
      {{0, -90, 0}, {0, 270, 0}},
  };
  for (const auto& c : cases) {
    const Vec3 e = QuatToEuler(EulerToQuat(c.in));
    EXPECT_NEAR(e.x, c.readBack.x, 1e-3) << c.in.x << "," << c.in.y << "," << c.in.z;
    EXPECT_NEAR(e.y, c.readBack.y, 1e-3) << c.in.x << "," << c.in.y << "," << c.in.z;
    EXPECT_NEAR(e.z, c.readBack.z, 1e-3) << c.in.x << "," << c.in.y << "," << c.in.z;
  }
}

TEST(Euler, ZIsAppliedFirstThenXThenY) {
  // z 90 turns x onto y; x 90 then turns y onto z; y 90 then turns z onto x.
  const Vec3 v = EulerToQuat({90, 90, 90}) * Vec3(1, 0, 0);
  EXPECT_NEAR(v.x, 1, 1e-5);
  EXPECT_NEAR(v.y, 0, 1e-5);
  EXPECT_NEAR(v.z, 0, 1e-5);
}

}  // namespace ff
