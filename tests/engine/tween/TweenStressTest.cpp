#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/tween/TweenFixture.h"

namespace ff {
namespace {

// Seeded random starts, kills and completions, many of them from inside callbacks, over
// recycled slots and dying nodes. Run under the sanitizers this catches a slot freed
// under a running callback; the checks catch a completion run twice or after a kill.
TEST_F(TweenFixture, RandomStartsAndKillsFromCallbacksKeepTheRules) {
  std::mt19937 rng(1234);
  auto roll = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  struct Record {
    Tween handle;
    int completions = 0;
    bool killedSilently = false;
  };
  std::vector<std::unique_ptr<Record>> records;
  std::vector<std::unique_ptr<Node>> nodes;
  for (int k = 0; k < 8; ++k) nodes.push_back(std::make_unique<Node>("n"));
  float sink = 0;

  std::function<void()> randomAction;
  auto start = [&] {
    auto rec = std::make_unique<Record>();
    Record* r = rec.get();
    Node* n = nodes[static_cast<size_t>(roll(8))].get();
    const float d = 0.05f * static_cast<float>(1 + roll(6));
    auto onDone = [r, &randomAction] {
      ++r->completions;
      randomAction();
    };
    switch (roll(4)) {
      case 0: r->handle = tweens.LocalMoveX(n, 1, d).SetDelay(0.03f * roll(3)).OnComplete(onDone); break;
      case 1: r->handle = tweens.To([&] { return sink; }, [&](float v) { sink = v; }, 1.0f, d).OnComplete(onDone); break;
      case 2: r->handle = tweens.LocalRotate(n, {0, 90, 0}, d).SetLoops(1 + roll(3), LoopType::Yoyo).OnComplete(onDone); break;
      default: {
        Sequence s = tweens.Sequence().OnComplete(onDone);
        s.Append(tweens.Scale(n, 2.0f, d)).Join(tweens.LocalMoveY(n, 1, d).SetDelay(0.05f));
        s.AppendCallback([&randomAction] { randomAction(); });
        s.Append(tweens.PunchScale(n, Vec3(0.1f), d));
        r->handle = s;
      }
    }
    records.push_back(std::move(rec));
  };
  int depth = 0;
  randomAction = [&] {
    if (depth > 3) return;
    ++depth;
    switch (roll(6)) {
      case 0:
      case 1: start(); break;
      case 2:
        if (!records.empty()) {
          Record& r = *records[static_cast<size_t>(roll(static_cast<int>(records.size())))];
          if (r.handle.IsActive() && r.completions == 0) r.killedSilently = true;
          r.handle.Kill();
        }
        break;
      case 3:
        if (!records.empty()) records[static_cast<size_t>(roll(static_cast<int>(records.size())))]->handle.Kill(true);
        break;
      case 4: tweens.KillTarget(nodes[static_cast<size_t>(roll(8))].get(), roll(2) == 0); break;
      default: break;
    }
    --depth;
  };

  for (int f = 0; f < 600; ++f) {
    for (int k = roll(4); k > 0; --k) randomAction();
    if (roll(40) == 0) nodes[static_cast<size_t>(roll(8))] = std::make_unique<Node>("n");  // one dies mid-tween
    if (roll(100) == 0) tweens.KillAll(roll(2) == 0);
    Step(1);
  }
  tweens.KillAll(true);
  tweens.KillAll();  // completions run by the first may have started new tweens
  size_t completed = 0;
  for (const auto& r : records) {
    EXPECT_LE(r->completions, 1);
    if (r->killedSilently) {
      EXPECT_EQ(r->completions, 0);
    }
    completed += static_cast<size_t>(r->completions);
    EXPECT_FALSE(r->handle.IsActive());
  }
  EXPECT_GT(records.size(), 300u);
  EXPECT_GT(completed, records.size() / 3);  // the run did exercise completions
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace ff
