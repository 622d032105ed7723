#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "scene/Node.h"
#include "tween/TweenManager.h"

namespace {

constexpr int kCount = 64000;
constexpr float kDt = 1.0f / 30.0f;

// What a UI pulse looks like: a float behind a getter and a setter, default ease,
// endless yoyo.
ff::Tween StartPulse(ff::TweenManager& tweens, float* value, int k) {
  return tweens.To([value] { return *value; }, [value](float v) { *value = v; }, 1.1f, 0.5f + (k % 7) * 0.1f)
      .SetLoops(-1, ff::LoopType::Yoyo);
}

// One frame of 64,000 running float tweens.
void BM_TweenUpdate64k(benchmark::State& state) {
  ff::TweenManager tweens;
  tweens.Reserve(kCount);
  std::vector<float> values(kCount, 0.0f);
  for (int k = 0; k < kCount; ++k) StartPulse(tweens, &values[k], k);
  tweens.Update(kDt, kDt);  // every tween has started
  long long allocs = 0, frames = 0;
  for (auto _ : state) {
    const long long before = AllocationCount();
    tweens.Update(kDt, kDt);
    allocs += AllocationCount() - before;
    ++frames;
  }
  benchmark::DoNotOptimize(values.data());
  state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_TweenUpdate64k)->Unit(benchmark::kMillisecond);

// Starting 64,000 tweens (with a completion callback) into a pool that has been used.
void BM_TweenStart64k(benchmark::State& state) {
  ff::TweenManager tweens;
  std::vector<float> values(kCount, 0.0f);
  int completed = 0;
  auto startAll = [&] {
    for (int k = 0; k < kCount; ++k)
      tweens.To([v = &values[k]] { return *v; }, [v = &values[k]](float x) { *v = x; }, 1.0f, 0.5f)
          .SetEase(ff::Ease::OutBack)
          .SetDelay(0.1f)
          .OnComplete([&completed] { ++completed; });
  };
  startAll();  // warm-up: the pool and its lists grow to size once
  tweens.Update(kDt, kDt);
  tweens.KillAll();
  long long allocs = 0, starts = 0;
  for (auto _ : state) {
    const long long before = AllocationCount();
    startAll();
    allocs += AllocationCount() - before;
    starts += kCount;
    state.PauseTiming();
    tweens.KillAll();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(completed);
  state.counters["allocs/start"] = static_cast<double>(allocs) / static_cast<double>(starts);
}
BENCHMARK(BM_TweenStart64k)->Unit(benchmark::kMillisecond);

// A realistic frame: 2,000 nodes, each in a flip-like sequence of four joined tweens,
// started, played to the end and recycled; reports heap allocations per tween started
// and per frame once warm.
void BM_TweenSequenceCycle2k(benchmark::State& state) {
  ff::TweenManager tweens;
  ff::Node root("root");
  std::vector<ff::Node*> nodes;
  for (int k = 0; k < 2000; ++k) nodes.push_back(root.CreateChild("n"));
  int done = 0;
  auto startAll = [&] {
    for (ff::Node* n : nodes) {
      ff::Sequence seq = tweens.Sequence().SetId("flip").SetTarget(n).OnComplete([&done] { ++done; });
      seq.Join(tweens.LocalMoveZ(n, -1, 0.075f).SetEase(ff::Ease::Linear));
      seq.Join(tweens.LocalMove(n, {0.5f, 0, -1}, 0.075f).SetDelay(0.075f).SetEase(ff::Ease::Linear));
      seq.Join(tweens.LocalRotate(n, {0, 180, 0}, 0.15f).SetEase(ff::Ease::Linear));
      seq.Join(tweens.LocalMove(n, {1, 0, -0.2f}, 0.15f).SetDelay(0.075f).SetEase(ff::Ease::Linear));
    }
  };
  for (int warm = 0; warm < 2; ++warm) {
    startAll();
    for (int f = 0; f < 10; ++f) tweens.Update(kDt, kDt);
  }
  const long long before = AllocationCount();
  long long cycles = 0;
  for (auto _ : state) {
    startAll();
    for (int f = 0; f < 10; ++f) tweens.Update(kDt, kDt);
    ++cycles;
  }
  benchmark::DoNotOptimize(done);
  const double allocs = static_cast<double>(AllocationCount() - before);
  state.counters["allocs/start"] = allocs / static_cast<double>(cycles * 2000 * 5);
  state.counters["allocs/frame"] = allocs / static_cast<double>(cycles * 10);
}
BENCHMARK(BM_TweenSequenceCycle2k)->Unit(benchmark::kMillisecond);

}  // namespace
