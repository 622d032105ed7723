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

// The least one frame of those 64,000 pulses could cost: the same arithmetic (advance
// the clock, fold the yoyo, OutQuad, write through a pointer) over plain arrays, with no
// engine around it. BM_TweenUpdate64k over this is the engine's overhead; run both in
// one process (--benchmark_enable_random_interleaving) for a ratio that holds while the
// machine's speed drifts.
void BM_FloorTween64k(benchmark::State& state) {
  std::vector<float> values(kCount, 0.0f);
  std::vector<float> start(kCount, 0.0f), end(kCount, 1.1f), length(kCount), clock(kCount, 0.0f);
  std::vector<float*> target(kCount);
  for (int k = 0; k < kCount; ++k) {
    length[k] = 0.5f + (k % 7) * 0.1f;
    target[k] = &values[k];
  }
  for (auto _ : state) {
    for (int k = 0; k < kCount; ++k) {
      const float d = length[k];
      float t = clock[k] + kDt;
      if (t >= 2 * d) t -= 2 * d;
      clock[k] = t;
      const float u = t / d;
      const float p = u < 1 ? u : 2 - u;
      *target[k] = start[k] + (end[k] - start[k]) * (p * (2 - p));
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_FloorTween64k)->Unit(benchmark::kMillisecond);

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
