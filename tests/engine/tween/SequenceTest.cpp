#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/TweenFixture.h"

namespace ff {
namespace {

struct Span {
  int start = -1, end = -1;
};

// Records the frames at which a tween starts and completes.
Tween Spanned(Tween t, Span& span, const int& frame) {
  return t.OnStart([&span, &frame] { span.start = frame; }).OnComplete([&span, &frame] { span.end = frame; });
}

TEST_F(TweenFixture, JoinedDelaysGiveTheFlipTimeline) {
  // Four joined tweens, the second and fourth delayed by 0.075 s: a joined tween starts
  // when the last added one starts, plus its own delay.
  // Expected: 0-0.075, 0.075-0.15, 0.075-0.225, 0.15-0.30.
  node->SetLocalPosition({1, 0, 0});
  Span s[4];
  bool done = false;
  int doneAt = -1;
  Sequence seq = tweens.Sequence().SetTarget(node);
  seq.Join(Spanned(tweens.LocalMoveZ(node, -1, 0.075f).SetEase(Ease::Linear), s[0], frame));
  seq.Join(Spanned(tweens.LocalMove(node, {0.5f, 0, -1}, 0.075f).SetEase(Ease::Linear).SetDelay(0.075f), s[1], frame));
  seq.Join(Spanned(tweens.LocalRotate(node, {0, 180, 0}, 0.15f).SetEase(Ease::Linear), s[2], frame));
  seq.Join(Spanned(tweens.LocalMove(node, {0, 0, -0.2f}, 0.15f).SetEase(Ease::Linear).SetDelay(0.075f), s[3], frame));
  seq.OnComplete([&] {
    done = true;
    doneAt = frame;
  });
  EXPECT_NEAR(seq.Duration(), 0.30f, 1e-6f);
  Step(1);
  EXPECT_NEAR(node->LocalPosition().z, -1 * (1 / 30.0f) / 0.075f, 1e-4f);  // straight up
  EXPECT_FLOAT_EQ(node->LocalPosition().x, 1);
  Step(5);  // t = 0.2: fourth tween a third of the way down from the top
  EXPECT_NEAR(node->LocalPosition().x, 0.5f - 0.5f / 3, 1e-4f);
  EXPECT_NEAR(node->LocalPosition().z, -1 + 0.8f / 3, 1e-4f);
  Step(10);
  // Frames of 1/30 s: a tween starts on the first frame past its start time and ends on
  // the first frame that reaches its end time.
  EXPECT_EQ(s[0].start, 1);
  EXPECT_EQ(s[0].end, 3);   // 0.075 -> frame 3 (0.1)
  EXPECT_EQ(s[1].start, 3);
  EXPECT_EQ(s[1].end, 5);   // 0.15 -> frame 5 (0.1667)
  EXPECT_EQ(s[2].start, 3);
  EXPECT_EQ(s[2].end, 7);   // 0.225 -> frame 7 (0.2333)
  EXPECT_EQ(s[3].start, 5);
  EXPECT_EQ(s[3].end, 9);   // 0.30 -> frame 9, exactly
  EXPECT_TRUE(done);
  EXPECT_EQ(doneAt, 9);
  ExpectVec(node->LocalPosition(), {0, 0, -0.2f});
  EXPECT_NEAR(node->LocalEulerAngles().y, 180, 1e-2f);
}

TEST_F(TweenFixture, AppendInsertIntervalsAndCallbacksLayOutTheTimeline) {
  Span a, b, c, d;
  std::vector<std::string> calls;
  Sequence seq = tweens.Sequence();
  seq.AppendInterval(0.1f);                                                      // 0.0-0.1
  seq.Append(Spanned(tweens.LocalMoveX(node, 1, 0.2f), a, frame));               // 0.1-0.3
  seq.AppendCallback([&] { calls.push_back("after a " + std::to_string(frame)); });  // 0.3
  seq.Append(Spanned(tweens.LocalMoveY(node, 1, 0.1f).SetDelay(0.1f), b, frame));    // 0.4-0.5
  seq.Insert(0, Spanned(tweens.LocalMoveZ(node, 1, 0.1f), c, frame));            // 0.0-0.1
  seq.InsertCallback(0.2f, [&] { calls.push_back("at 0.2 " + std::to_string(frame)); });
  seq.PrependInterval(0.1f);                                                     // all +0.1
  seq.Append(Spanned(tweens.Scale(node, 2.0f, 0.1f), d, frame));                 // 0.6-0.7
  EXPECT_NEAR(seq.Duration(), 0.7f, 1e-6f);
  Step(30);
  // A start or end that falls on a frame's time happens on that frame.
  EXPECT_EQ(c.start, 3);   // 0.1
  EXPECT_EQ(c.end, 6);     // 0.2
  EXPECT_EQ(a.start, 6);   // 0.2
  EXPECT_EQ(a.end, 12);    // 0.4
  EXPECT_EQ(b.start, 15);  // 0.5
  EXPECT_EQ(b.end, 18);    // 0.6
  EXPECT_EQ(d.start, 18);  // 0.6
  EXPECT_EQ(d.end, 21);    // 0.7
  EXPECT_EQ(calls, (std::vector<std::string>{"at 0.2 9", "after a 12"}));
}

TEST_F(TweenFixture, ASequenceIsLinearUnlessEasedAndItsEaseSpansTheWhole) {
  node->SetLocalPosition({0, 0, 0});
  Sequence linear = tweens.Sequence();
  linear.Append(tweens.LocalMoveX(node, 1, 0.3f).SetEase(Ease::Linear));
  Step(3);
  EXPECT_NEAR(node->LocalPosition().x, 1 / 3.0f, 1e-4f);
  Step(6);

  node->SetLocalPosition({0, 0, 0});
  Sequence eased = tweens.Sequence().SetEase(Ease::InQuad);
  eased.Append(tweens.LocalMoveX(node, 1, 0.15f).SetEase(Ease::Linear));
  eased.Append(tweens.LocalMoveX(node, 2, 0.15f).SetEase(Ease::Linear));
  Step(6);  // 2/3 of the time, InQuad: 4/9 of the timeline, 8/9 of the first tween
  EXPECT_NEAR(node->LocalPosition().x, 8 / 9.0f, 1e-4f);
}

TEST_F(TweenFixture, SequenceLoopsReplayTheTimeline) {
  node->SetLocalPosition({0, 0, 0});
  int completes = 0;
  std::vector<int> callbackFrames;
  Sequence seq = tweens.Sequence().SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completes; });
  seq.Append(tweens.LocalMoveX(node, 1, 0.1f).SetEase(Ease::Linear));
  seq.AppendCallback([&] { callbackFrames.push_back(frame); });
  seq.Append(tweens.LocalMoveX(node, 3, 0.1f).SetEase(Ease::Linear));
  Step(6);
  EXPECT_NEAR(node->LocalPosition().x, 3, 1e-4f);
  Step(2);  // back through the second tween
  EXPECT_NEAR(node->LocalPosition().x, 1 + 2 * (1 / 3.0f), 1e-4f);
  Step(4);
  EXPECT_NEAR(node->LocalPosition().x, 0, 1e-4f);  // a yoyo of two loops ends at the start
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(callbackFrames, std::vector<int>{3});  // played forward once

  node->SetLocalPosition({0, 0, 0});
  callbackFrames.clear();
  Sequence restart = tweens.Sequence().SetLoops(3);
  restart.Append(tweens.LocalMoveX(node, 1, 0.1f).SetEase(Ease::Linear));
  restart.AppendCallback([&] { callbackFrames.push_back(frame); });
  Step(4);  // into the second loop: back near the start
  EXPECT_NEAR(node->LocalPosition().x, 1 / 3.0f, 1e-4f);
  Step(20);
  EXPECT_EQ(callbackFrames, (std::vector<int>{15, 18, 21}));
}

TEST_F(TweenFixture, KillingASequenceStopsItsTweensAndCompletingRunsEachCallbackOnce) {
  std::vector<std::string> calls;
  auto build = [&] {
    Sequence seq = tweens.Sequence().SetId("moveUpAndRotatePlate").OnComplete([&] { calls.push_back("seq"); });
    seq.Join(tweens.LocalMoveX(node, 1, 0.5f).OnComplete([&] { calls.push_back("x"); }));
    seq.Join(tweens.LocalMoveY(node, 2, 1.5f).OnComplete([&] { calls.push_back("y"); }));
    seq.InsertCallback(1, [&] { calls.push_back("cb"); });
    return seq;
  };
  node->SetLocalPosition({0, 0, 0});
  Sequence first = build();
  Step(3);
  tweens.Kill("moveUpAndRotatePlate");
  Step(60);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(first.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);

  Sequence second = build();
  Step(20);  // x has completed by now
  EXPECT_EQ(calls, std::vector<std::string>{"x"});
  second.Kill(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"x", "cb", "y", "seq"}));
  ExpectVec(node->LocalPosition(), {1, 2, 0});
}

TEST_F(TweenFixture, ASequenceSurvivesTheDeathOfOneTweensTarget) {
  auto other = std::make_unique<Node>("other");
  std::vector<std::string> calls;
  Sequence seq = tweens.Sequence().OnComplete([&] { calls.push_back("seq"); });
  seq.Join(tweens.LocalMoveX(other.get(), 1, 0.3f).OnComplete([&] { calls.push_back("other"); }));
  seq.Join(tweens.LocalMoveX(node, 1, 0.3f).OnComplete([&] { calls.push_back("node"); }));
  Tween dropped = tweens.LocalMoveY(node, 1, 0.3f).OnComplete([&] { calls.push_back("dropped"); });
  seq.Join(dropped);
  Step(3);
  other.reset();
  dropped.Kill();  // a tween killed inside a running sequence drops out, silently
  Step(6);
  EXPECT_EQ(calls, (std::vector<std::string>{"node", "seq"}));

  // A sequence given a target dies with it, silently.
  auto plate = std::make_unique<Node>("plate");
  calls.clear();
  Sequence onPlate = tweens.Sequence().SetTarget(plate.get()).OnComplete([&] { calls.push_back("plate"); });
  onPlate.Append(tweens.LocalMoveX(plate.get(), 1, 0.3f));
  EXPECT_TRUE(tweens.IsTweening(plate.get()));
  Step(2);
  plate.reset();
  Step(10);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(onPlate.IsActive());
}

TEST_F(TweenFixture, NestedSequencesAndCallbacksThatKillTheirOwnSequence) {
  node->SetLocalPosition({0, 0, 0});
  Sequence inner = tweens.Sequence();
  inner.Append(tweens.LocalMoveX(node, 1, 0.1f).SetEase(Ease::Linear));
  inner.Append(tweens.LocalMoveX(node, 2, 0.1f).SetEase(Ease::Linear));
  Sequence outer = tweens.Sequence();
  outer.AppendInterval(0.1f);
  outer.Append(inner);
  EXPECT_NEAR(outer.Duration(), 0.3f, 1e-6f);
  Step(6);
  EXPECT_NEAR(node->LocalPosition().x, 1, 1e-4f);
  Step(3);
  EXPECT_NEAR(node->LocalPosition().x, 2, 1e-4f);
  EXPECT_FALSE(outer.IsActive());
  EXPECT_FALSE(inner.IsActive());

  // A callback of the sequence kills the sequence and starts another one.
  int after = 0;
  Sequence self = tweens.Sequence();
  self.Append(tweens.LocalMoveY(node, 1, 0.1f));
  self.AppendCallback([&] {
    self.Kill();
    Sequence next = tweens.Sequence();
    next.Append(tweens.LocalMoveY(node, 5, 0.1f).OnComplete([&] { ++after; }));
  });
  self.Append(tweens.LocalMoveY(node, -100, 1).OnComplete([&] { ++after; }));
  Step(10);
  EXPECT_EQ(after, 1);
  EXPECT_FLOAT_EQ(node->LocalPosition().y, 5);

  // Rejected: adding a tween that already runs, or a sequence to itself.
  Tween running = tweens.LocalMoveZ(node, 1, 1);
  Step(1);
  Sequence late = tweens.Sequence();
  late.Append(running).Append(late);
  EXPECT_EQ(late.Duration(), 0);
  EXPECT_TRUE(running.IsActive());
  late.AppendInterval(1);
  Step(1);  // started: takes nothing more
  late.Append(tweens.LocalMoveZ(node, 2, 1)).AppendInterval(1);
  EXPECT_NEAR(late.Duration(), 1, 1e-6f);
}

}  // namespace
}  // namespace ff
