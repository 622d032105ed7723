#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/TweenFixture.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"

namespace ff {
namespace {

TEST_F(TweenFixture, NodeTweensReachTheirEndOnTheLastFrameOfTheirDuration) {
  struct Case {
    const char* name;
    std::function<Tween()> start;
    std::function<Vec3()> read;
    Vec3 expected;
  };
  node->SetLocalPosition({1, 2, 3});
  const Case cases[] = {
      {"Move", [&] { return tweens.Move(node, {4, 5, 6}, 0.3f); }, [&] { return node->Position(); }, {4, 5, 6}},
      {"LocalMove", [&] { return tweens.LocalMove(node, {4, 5, 6}, 0.3f); }, [&] { return node->LocalPosition(); },
       {4, 5, 6}},
      {"MoveY", [&] { return tweens.MoveY(node, 7, 0.3f); }, [&] { return node->Position(); }, {12, 7, 36}},
      {"LocalMoveZ", [&] { return tweens.LocalMoveZ(node, -0.5f, 0.3f); }, [&] { return node->LocalPosition(); },
       {1, 2, -0.5f}},
      {"LocalMoveX", [&] { return tweens.LocalMoveX(node, 9, 0.3f); }, [&] { return node->LocalPosition(); },
       {9, 2, 3}},
      {"Scale", [&] { return tweens.Scale(node, {1, 2, 3}, 0.3f); }, [&] { return node->LocalScale(); }, {1, 2, 3}},
      {"UniformScale", [&] { return tweens.Scale(node, 1.2f, 0.3f); }, [&] { return node->LocalScale(); },
       Vec3(1.2f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    node->SetLocalPosition({1, 2, 3});
    node->SetLocalScale(Vec3(1));
    int completedAt = -1;
    frame = 0;
    Tween t = c.start().OnComplete([&] { completedAt = frame; });
    Step(8);
    EXPECT_EQ(completedAt, -1);
    EXPECT_TRUE(t.IsActive());
    Step(1);
    EXPECT_EQ(completedAt, 9);  // 0.30 s is nine frames, exactly
    EXPECT_FALSE(t.IsActive());
    ExpectVec(c.read(), c.expected);
  }
}

TEST_F(TweenFixture, DefaultEaseIsOutQuadAndDelayHoldsTheStart) {
  tweens.LocalMoveX(node, 9, 0.3f);
  tweens.LocalMoveY(node, 9, 0.3f).SetEase(Ease::Linear).SetDelay(0.1f);
  Step(3);  // t = 0.1: x is a third of the way through OutQuad; y has not started
  EXPECT_NEAR(node->LocalPosition().x, 9 * (1 - (2.f / 3) * (2.f / 3)), 1e-4f);
  EXPECT_NEAR(node->LocalPosition().y, 0, 1e-5f);
  Step(3);  // y: 0.1 s of its 0.3 s
  EXPECT_NEAR(node->LocalPosition().y, 3, 1e-4f);
}

TEST_F(TweenFixture, LaterCreatedTweenPrevailsEvenInARecycledSlot) {
  tweens.LocalMoveX(node, 100, 1);
  tweens.LocalMoveX(node, -5, 0.1f);  // created later: wins while both run
  Step(3);
  EXPECT_FLOAT_EQ(node->LocalPosition().x, -5);

  // Free an older slot, then create a tween that reuses it: it is still the newer one.
  Tween early = tweens.LocalMoveY(node, 100, 1);
  tweens.LocalMoveY(node, -100, 1);
  Step(1);
  early.Kill();
  Tween late = tweens.LocalMoveY(node, 50, 0.1f);
  EXPECT_FALSE(early.IsActive());  // the old handle does not reach the recycled slot
  EXPECT_TRUE(late.IsActive());
  Step(3);
  EXPECT_FLOAT_EQ(node->LocalPosition().y, 50);
}

TEST_F(TweenFixture, KillWithoutCompletingNeverCallsBack) {
  int calls = 0;
  Tween a = tweens.LocalMoveX(node, 10, 1).SetId("page").OnComplete([&] { ++calls; });
  tweens.LocalMoveY(node, 10, 1).OnComplete([&] { ++calls; });
  tweens.LocalMoveZ(node, 10, 1).SetDelay(0.5f).SetId("page").OnComplete([&] { ++calls; });
  Step(3);
  const Vec3 where = node->LocalPosition();
  EXPECT_TRUE(tweens.IsTweening("page"));
  EXPECT_TRUE(tweens.IsTweening(node));
  tweens.Kill("page");
  EXPECT_FALSE(tweens.IsTweening("page"));
  EXPECT_FALSE(a.IsActive());
  tweens.KillTarget(node);
  EXPECT_FALSE(tweens.IsTweening(node));
  Step(60);
  EXPECT_EQ(calls, 0);
  ExpectVec(node->LocalPosition(), where);  // stopped where it stood
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenFixture, KillWithCompleteJumpsToTheEndAndCallsBackOnce) {
  struct Case {
    const char* name;
    std::function<void(Tween)> kill;
  };
  const Case cases[] = {
      {"handle", [](Tween t) { t.Kill(true); }},
      {"id", [&](Tween) { tweens.Kill("clip", true); }},
      {"target", [&](Tween) { tweens.KillTarget(node, true); }},
      {"all", [&](Tween) { tweens.KillAll(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    node->SetLocalScale(Vec3(1));
    std::vector<Vec3> seen;
    // Still inside its start delay when killed: it must capture its start and end anyway.
    Tween t = tweens.Scale(node, 1.2f, 0.1f).SetDelay(0.5f).SetId("clip").OnComplete([&] {
      seen.push_back(node->LocalScale());
    });
    Step(2);
    c.kill(t);
    ASSERT_EQ(seen.size(), 1u);
    ExpectVec(seen[0], Vec3(1.2f));
    t.Kill(true);  // inert now
    Step(30);
    EXPECT_EQ(seen.size(), 1u);
  }
}

TEST_F(TweenFixture, LoopsEndWhereTheirTypeSays) {
  struct Case {
    int loops;
    LoopType type;
    float end;
  };
  // From 1 to 3 over 0.2 s.
  const Case cases[] = {
      {2, LoopType::Restart, 3}, {2, LoopType::Yoyo, 1},        {3, LoopType::Yoyo, 3},
      {3, LoopType::Incremental, 7}, {0, LoopType::Yoyo, 3},  // 0 means once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loops << " loops, type " << static_cast<int>(c.type));
    node->SetLocalPosition({1, 0, 0});
    int completes = 0;
    frame = 0;
    int completedAt = 0;
    Tween t = tweens.LocalMoveX(node, 3, 0.2f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
      ++completes;
      completedAt = frame;
    });
    EXPECT_NEAR(t.Duration(), 0.2f * std::max(1, c.loops), 1e-6f);
    Step(100);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(completedAt, 6 * std::max(1, c.loops));
    EXPECT_NEAR(node->LocalPosition().x, c.end, 1e-4f);
  }
}

TEST_F(TweenFixture, YoyoGoesBackTheWayItCameAndEndlessLoopsNeverComplete) {
  node->SetLocalPosition({0, 0, 0});
  bool completed = false;
  Tween t = tweens.LocalMoveX(node, 3, 0.3f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
    completed = true;
  });
  Step(12);  // 0.4 s: a third of the way back
  EXPECT_NEAR(node->LocalPosition().x, 2, 1e-4f);
  Step(30 * 60);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(t.Duration(), std::numeric_limits<float>::infinity());
  // Completing an endless tween ends its current loop: here a loop on the way back.
  Step(3);  // 60.5 s: loop 201, on its way back
  t.Complete();
  EXPECT_TRUE(completed);
  EXPECT_NEAR(node->LocalPosition().x, 0, 1e-4f);
}

TEST_F(TweenFixture, BeyondThreeSixtyInterpolatesTheEulerAnglesThemselves) {
  node->SetLocalEulerAngles({30, 0, 0});
  tweens.LocalRotate(node, {30, 0, 1320}, 2.5f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  for (int f = 1; f <= 75; ++f) {
    Step(1);
    const float z = 1320 * f / 75.0f;
    const Vec3 e = node->LocalEulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-2f);
    // Compare as rotations about z: the read-back angle is the expected one mod 360.
    const float diff = std::fmod(std::fabs(e.z - Repeat360(z)), 360.0f);
    EXPECT_LT(std::min(diff, 360 - diff), 0.05f) << "frame " << f;
  }
  EXPECT_NEAR(node->LocalEulerAngles().z, 240, 1e-2f);  // 1320 = 3 turns + 240
}

TEST_F(TweenFixture, IncrementalBeyondThreeSixtySpinsWithoutEnd) {
  node->SetLocalEulerAngles({0, 0, 0});
  tweens.LocalRotate(node, {0, -360, 0}, 2, RotateMode::FastBeyond360)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
  Step(15);  // a quarter turn
  EXPECT_NEAR(node->LocalEulerAngles().y, 270, 1e-2f);
  Step(75);  // 3 s: one and a half turns
  EXPECT_NEAR(node->LocalEulerAngles().y, 180, 1e-2f);
}

bool SameRotation(Quat a, Quat b) { return std::fabs(glm::dot(a, b)) > 0.99999f; }

TEST_F(TweenFixture, FastRotationTakesTheShortestWayAndHalfTurnsGoTheWayTheirSignSays) {
  struct Case {
    Vec3 from, to, halfway;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 270, 0}, {0, 315, 0}},  // -90, not +270
      {{0, 350, 0}, {0, 10, 0}, {0, 0, 0}},   // through 0, not 180
      {{0, 0, 20}, {0, 0, 340}, {0, 0, 0}},
      {{10, 0, 0}, {50, 0, 0}, {30, 0, 0}},
      {{0, 0, 0}, {0, 180, 0}, {0, 90, 0}},
      {{0, 0, 0}, {0, -180, 0}, {0, -90, 0}},
      {{0, 0, 0}, {180, 0, 0}, {90, 0, 0}},
      {{0, 0, 0}, {-180, 0, 0}, {-90, 0, 0}},
      {{0, 0, 0}, {0, 0, 180}, {0, 0, 90}},
      {{0, 90, 0}, {0, 270, 0}, {0, 180, 0}},
      {{0, 90, 0}, {0, -90, 0}, {0, 0, 0}},
      {{0, 0, 0}, {0, 540, 0}, {0, 90, 0}},  // whole turns go, the half turn keeps its sign
      // Already there, spelled the other way: x 180 reads back (0, 180, 180).
      {{180, 0, 0}, {180, 0, 0}, {180, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to " << c.to.x << " " << c.to.y << " " << c.to.z);
    node->SetLocalEulerAngles(c.from);
    tweens.LocalRotate(node, c.to, 0.2f).SetEase(Ease::Linear);
    Step(3);
    EXPECT_TRUE(SameRotation(node->LocalRotation(), EulerToQuat(c.halfway))) << QuatToEuler(node->LocalRotation()).y;
    Step(3);
    EXPECT_TRUE(SameRotation(node->LocalRotation(), EulerToQuat(c.to)));
  }
}

// A board stack grows towards -z; flipped over towards a neighbour, its top leans that
// way half-way through the turn.
struct HalfTurn {
  const char* name;
  Vec3 flip;         // Euler target of the flip
  Vec3 topHalfway;   // where local -z points half-way
  Vec3 back;         // take-back: the first step turns by half of this...
  bool backAddsRead; // ...plus the angles read back after the flip
};
const HalfTurn kHalfTurns[] = {
    {"left", {0, 180, 0}, {-1, 0, 0}, {0, -180, 0}, true},
    {"right", {0, -180, 0}, {1, 0, 0}, {0, 180, 0}, true},
    {"up", {180, 0, 0}, {0, 1, 0}, {180, 0, 0}, false},
    {"down", {-180, 0, 0}, {0, -1, 0}, {-180, 0, 0}, false},
};

TEST_F(TweenFixture, HalfTurnFlipsLeanTowardsTheirSideAndTakeBacksRetraceThem) {
  for (const HalfTurn& c : kHalfTurns) {
    SCOPED_TRACE(c.name);
    node->SetLocalEulerAngles({0, 0, 0});
    tweens.LocalRotate(node, c.flip, 0.2f).SetEase(Ease::Linear);
    std::vector<Quat> flipPoses{node->LocalRotation()};
    for (int f = 1; f <= 6; ++f) {
      Step(1);
      flipPoses.push_back(node->LocalRotation());
      if (f == 3) {
        ExpectVec(node->LocalRotation() * Vec3(0, 0, -1), c.topHalfway);
        // The engine's own Euler angles for a quarter of the same turn.
        EXPECT_TRUE(SameRotation(node->LocalRotation(), EulerToQuat(c.flip * 0.5f)));
      }
    }
    // Back in two steps, from the angles as read back: the first turns by half of
    // `back` (plus the read-back angles for turns about y), the second to rest.
    const Vec3 read = node->LocalEulerAngles();
    const Vec3 v = c.back + (c.backAddsRead ? read : Vec3(0));
    tweens.LocalRotate(node, read + v * 0.5f, 0.1f).SetEase(Ease::Linear);
    tweens.LocalRotate(node, {0, 0, 0}, 0.1f).SetEase(Ease::Linear).SetDelay(0.1f);
    for (int f = 1; f <= 6; ++f) {
      Step(1);
      const Quat q = node->LocalRotation();
      EXPECT_TRUE(std::any_of(flipPoses.begin(), flipPoses.end(), [&](Quat p) { return SameRotation(p, q); }))
          << "take-back frame " << f << " leaves the flip's arc at " << QuatToEuler(q).x << " " << QuatToEuler(q).y
          << " " << QuatToEuler(q).z;
    }
    EXPECT_TRUE(SameRotation(node->LocalRotation(), Quat(1, 0, 0, 0)));
  }
}

TEST_F(TweenFixture, WorldRotationTurnsInTheWorldFrame) {
  root->SetLocalEulerAngles({30, 0, 0});
  node->SetLocalEulerAngles({0, 0, 0});
  tweens.Rotate(node, {0, 180, 0}, 0.2f).SetEase(Ease::Linear);
  Step(3);
  EXPECT_TRUE(SameRotation(node->Rotation(), EulerToQuat({15, 90, 0})));
  Step(3);
  EXPECT_TRUE(SameRotation(node->Rotation(), EulerToQuat({0, 180, 0})));
}

TEST_F(TweenFixture, PunchOscillatesAroundTheStartAndReturnsToIt) {
  struct Case {
    int vibrato;
    float elasticity;
    int minCrossings;
  };
  for (Case c : {Case{6, 0, 0}, Case{10, 1, 4}}) {
    SCOPED_TRACE(c.vibrato);
    node->SetLocalScale({1, 1, 1});
    tweens.PunchScale(node, {0, 0, -0.1f}, 1, c.vibrato, c.elasticity);
    float lowest = 1, highest = 1, prev = 1;
    int crossings = 0;
    for (int f = 0; f < 30; ++f) {
      Step(1);
      const float z = node->LocalScale().z;
      lowest = std::min(lowest, z);
      highest = std::max(highest, z);
      if ((prev - 1) * (z - 1) < 0) ++crossings;
      prev = z;
      EXPECT_FLOAT_EQ(node->LocalScale().x, 1);
    }
    EXPECT_LT(lowest, 0.93f);            // close to the full punch...
    EXPECT_GE(lowest, 0.9f - 1e-6f);     // ...and never beyond it
    if (c.elasticity == 0) {
      EXPECT_FLOAT_EQ(highest, 1);  // never swings past the start
    }
    EXPECT_GE(crossings, c.minCrossings);
    ExpectVec(node->LocalScale(), {1, 1, 1}, 1e-6f);
  }
}

TEST_F(TweenFixture, PunchPositionAndRotationReturnToStart) {
  node->SetLocalPosition({1, 2, 3});
  node->SetLocalEulerAngles({0, 40, 0});
  tweens.PunchPosition(node, {0.5f, 0, 0}, 0.5f);
  tweens.PunchRotation(node, {0, 0, 20}, 0.5f);
  Step(4);
  EXPECT_NE(node->LocalPosition().x, 1);
  Step(20);
  ExpectVec(node->LocalPosition(), {1, 2, 3});
  ExpectVec(node->LocalEulerAngles(), {0, 40, 0}, 1e-3f);
}

TEST_F(TweenFixture, BezierPathPassesThroughItsWaypointsAtConstantSpeed) {
  node->SetLocalPosition({0, 0, 0});
  const Vec3 start{0, 0, 0}, mid{100, 0, 0}, end{100, 100, 50};
  const BezierSegment segments[] = {{{0, 50, 0}, {100, -50, 0}, mid}, {{150, 0, 0}, {100, 50, 0}, end}};
  tweens.LocalPath(node, segments, 1).SetEase(Ease::Linear);
  // Arc lengths of the two segments, finely sampled here.
  auto length = [](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    float sum = 0;
    Vec3 prev = a;
    for (int i = 1; i <= 10000; ++i) {
      const float u = i / 10000.0f, v = 1 - u;
      const Vec3 p = v * v * v * a + 3 * v * v * u * b + 3 * v * u * u * c + u * u * u * d;
      sum += glm::distance(p, prev);
      prev = p;
    }
    return sum;
  };
  const float l1 = length(start, segments[0].control1, segments[0].control2, mid);
  const float l2 = length(mid, segments[1].control1, segments[1].control2, end);
  float closest = 1e9f;
  int closestFrame = -1;
  for (int f = 1; f <= 300; ++f) {
    tweens.Update(1 / 300.0f, 1 / 300.0f);
    const float d = glm::distance(node->LocalPosition(), mid);
    if (d < closest) {
      closest = d;
      closestFrame = f;
    }
  }
  EXPECT_LT(closest, 0.5f);
  // Constant speed: the waypoint is reached at its share of the whole arc length.
  EXPECT_NEAR(closestFrame, 300 * l1 / (l1 + l2), 3);
  ExpectVec(node->LocalPosition(), end);
}

TEST_F(TweenFixture, WorldPathStartsAtTheWorldPosition) {
  node->SetPosition({1, 1, 1});
  tweens.Path(node, {{{1, 1, 1}, {-299, 3, 1}, {1, 5, 1}}}, 0.5f);
  Step(1);
  EXPECT_LT(node->Position().x, 1);  // bends left, towards the second control point
  Step(14);
  ExpectVec(node->Position(), {1, 5, 1});
}

TEST_F(TweenFixture, RelativeFromAndUnscaledTweens) {
  node->SetLocalPosition({2, 0, 0});
  tweens.LocalMove(node, {1, 0, 0}, 0.1f).SetRelative();
  Step(3);
  ExpectVec(node->LocalPosition(), {3, 0, 0});

  node->SetLocalScale(Vec3(1));
  Tween from = tweens.Scale(node, 0.0f, 0.1f).From().SetDelay(0.2f);
  ExpectVec(node->LocalScale(), Vec3(0));  // jumps to the from value at once
  Step(9);
  ExpectVec(node->LocalScale(), Vec3(1));
  EXPECT_FALSE(from.IsActive());

  tweens.LocalMoveY(node, 5, 0.1f).SetUpdate(true);
  tweens.LocalMoveZ(node, 5, 0.1f);
  for (int f = 0; f < 3; ++f) tweens.Update(0, kDt);  // game time paused
  EXPECT_FLOAT_EQ(node->LocalPosition().y, 5);
  EXPECT_FLOAT_EQ(node->LocalPosition().z, 0);
}

TEST_F(TweenFixture, ValueTweensDriveAnyPropertyThroughASetter) {
  struct Image {
    float fill = 0;
    Color color{1, 1, 1, 0};
  } image;
  float lastFill = -1;
  tweens.To([&] { return image.fill; }, [&](float v) { image.fill = lastFill = v; }, 0.6f, 0.3f)
      .SetEase(Ease::Linear);
  tweens.To([&] { return image.color; }, [&](Color c) { image.color = c; }, Color{1, 0, 0, 1}, 0.3f)
      .SetEase(Ease::Linear);
  Vec2 v2{0, 0};
  tweens.To([&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2{2, 4}, 0.3f).SetEase(Ease::Linear);
  Step(3);
  EXPECT_NEAR(lastFill, 0.2f, 1e-5f);
  EXPECT_NEAR(image.color.a, 1 / 3.0f, 1e-5f);
  EXPECT_NEAR(image.color.g, 2 / 3.0f, 1e-5f);
  EXPECT_NEAR(v2.y, 4 / 3.0f, 1e-5f);
  Step(6);
  EXPECT_FLOAT_EQ(image.fill, 0.6f);
  EXPECT_EQ(image.color, (Color{1, 0, 0, 1}));
}

TEST_F(TweenFixture, ATweenDiesSilentlyWithItsTarget) {
  auto doomed = std::make_unique<Node>("doomed");
  bool called = false;
  Tween move = tweens.LocalMoveX(doomed.get(), 5, 1).OnComplete([&] { called = true; }).OnUpdate([&] {
    EXPECT_TRUE(doomed);
  });
  struct Owner : Object {};
  auto owner = std::make_unique<Owner>();
  float value = 0;
  Tween fade = tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1, owner.get()).OnComplete([&] {
    called = true;
  });
  Step(3);
  EXPECT_TRUE(tweens.IsTweening(owner.get()));
  doomed.reset();
  owner.reset();
  const float stoppedAt = value;
  Step(60);
  EXPECT_FALSE(called);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(value, stoppedAt);
  tweens.LocalMoveX(nullptr, 1, 1);  // a tween on no node stops at once
  Step(1);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenFixture, CallbacksMayStartAndKillTweensIncludingThemselves) {
  std::vector<std::string> log;
  Tween self;
  self = tweens.LocalMoveX(node, 1, 0.1f).OnUpdate([&] {
    log.push_back("update");
    self.Kill();  // kills itself from its own update: no completion
  }).OnComplete([&] { log.push_back("never"); });
  Step(1);
  EXPECT_EQ(log, std::vector<std::string>{"update"});

  // A completion that kills everything, starts a new tween and kills that one too.
  log.clear();
  Tween other = tweens.LocalMoveY(node, 1, 1).OnComplete([&] { log.push_back("other"); });
  tweens.LocalMoveZ(node, 1, 0.1f).OnComplete([&] {
    log.push_back("first");
    tweens.KillAll();
    Tween fresh = tweens.Scale(node, 2.0f, 0.1f).OnComplete([&] { log.push_back("fresh"); });
    Tween chained = tweens.Scale(node, 3.0f, 0.1f).OnComplete([&] {
      log.push_back("chained");
      tweens.LocalMoveZ(node, 7, 0.1f).OnComplete([&] { log.push_back("last"); });
    });
    fresh.Kill();
    (void)chained;
  });
  Step(3);
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  EXPECT_FALSE(other.IsActive());
  Step(3);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "chained"}));
  Step(3);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "chained", "last"}));
  EXPECT_FLOAT_EQ(node->LocalPosition().z, 7);

  // KillAll(complete) from inside a completion callback: each other tween completes once.
  log.clear();
  tweens.LocalMoveX(node, 1, 0.1f).OnComplete([&] {
    log.push_back("a");
    tweens.KillAll(true);
  });
  tweens.LocalMoveY(node, 1, 1).OnComplete([&] { log.push_back("b"); });
  Step(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// Value tweens whose setters share a type are played together, without the type-erased
// call; they must still play exactly as any other tween does, in creation order.
TEST_F(TweenFixture, ValueTweensPlayExactlyAsNodeTweensWhateverTheirEaseLoopsAndClock) {
  struct Case {
    Ease ease;
    LoopType loop;
    bool unscaled;
  };
  const Case cases[] = {
      {Ease::OutQuad, LoopType::Yoyo, false},   {Ease::Linear, LoopType::Restart, false},
      {Ease::OutBack, LoopType::Incremental, false}, {Ease::OutQuad, LoopType::Restart, true},
      {Ease::InOutSine, LoopType::Yoyo, true},  {Ease::Linear, LoopType::Incremental, true},
  };
  std::vector<std::unique_ptr<Node>> nodes;
  std::vector<float> values(std::size(cases), 0.0f);
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const float d = 0.2f + 0.1f * static_cast<float>(k);
    nodes.push_back(std::make_unique<Node>("n"));
    tweens.LocalMoveX(nodes.back().get(), 2, d).SetEase(c.ease).SetLoops(-1, c.loop).SetUpdate(c.unscaled).SetDelay(0.1f);
    float* v = &values[k];
    tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 2.0f, d)
        .SetEase(c.ease)
        .SetLoops(-1, c.loop)
        .SetUpdate(c.unscaled)
        .SetDelay(0.1f);
  }
  for (int f = 0; f < 90; ++f) {
    tweens.Update(kDt, kDt * 0.5f);
    for (size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(values[k], nodes[k]->LocalPosition().x) << k << " " << f;
  }
}

TEST_F(TweenFixture, SettersThatKillStartOrDestroyActOnTheTweensAfterThemAtOnce) {
  // One setter type for all, so they play as one run.
  std::vector<int> order;
  struct Owner : Object {};
  auto owner = std::make_unique<Owner>();
  std::vector<Tween> all;
  std::function<void(int)> onSet = [](int) {};
  for (int k = 0; k < 6; ++k) {
    Tween t = tweens.To([] { return 0.0f; }, [k, &onSet](float) { onSet(k); }, 1.0f, 1.0f, k == 4 ? owner.get() : nullptr);
    all.push_back(t);
  }
  onSet = [&](int k) { order.push_back(k); };
  Step(2);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5}));  // starting, then running
  order.clear();
  bool started = false;
  onSet = [&](int k) {
    order.push_back(k);
    if (k == 1) {
      all[3].Kill();   // later in this frame's run: never set again
      owner.reset();   // so is the tween aimed at the owner
      if (!started) {  // a tween started here first plays on the next frame
        started = true;
        tweens.To([] { return 0.0f; }, [&order](float) { order.push_back(9); }, 1.0f, 1.0f);
      }
    }
  };
  Step(1);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 5}));
  order.clear();
  Step(1);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 5, 9}));
}

TEST(TweenApp, TheAppAdvancesTweensOncePerFrame) {
  App app(AppOptions{}, std::make_unique<HeadlessPlatform>());
  Node n("n");
  int completedAt = -1;
  Tweens().LocalMoveZ(&n, -0.5f, 0.3f).SetEase(Ease::OutBack).OnComplete([&] {
    completedAt = static_cast<int>(app.GetClock().FrameCount());
  });
  const int start = static_cast<int>(app.GetClock().FrameCount());
  app.RunFrames(12);
  EXPECT_EQ(completedAt - start, 9);
  EXPECT_FLOAT_EQ(n.LocalPosition().z, -0.5f);
}

}  // namespace
}  // namespace ff
