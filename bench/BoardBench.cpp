#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchGame.h"

namespace {

using Clock = std::chrono::steady_clock;

// Headless frame CPU of the board while it flips, takes a move back and runs the
// completion sequence: the AutoPlayer plays the first levels, and after each level's
// first flip the move is undone once. Reports the median frame and allocations per frame.
void BM_BoardFrame(benchmark::State& state) {
  Game game(1);
  // Warm: the first two levels, so pools and meshes have their working size.
  int passed = 0;
  game.gm->onLevelPassed = [&](int32_t) { ++passed; };
  game.app->RunUntil([&] { return passed >= 2; }, 3000);
  std::vector<double> ms;
  ms.reserve(1 << 16);
  long long allocs = 0;
  int32_t undoneOn = -1;
  for (auto _ : state) {
    GameManager& gm = *game.gm;
    if (gm.MovesMade() == 1 && undoneOn != gm.LvId() && gm.AcceptsInput()) {
      undoneOn = gm.LvId();
      gm.UNDOOption();
    }
    const long long before = AllocationCount();
    const auto t0 = Clock::now();
    game.app->RunFrames(1);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    allocs += AllocationCount() - before;
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
  state.counters["p99_ms"] = ms.empty() ? 0 : ms[ms.size() * 99 / 100];
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(std::max<size_t>(ms.size(), 1));
  state.counters["levels"] = passed;
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

// A whole level 20 played by the AutoPlayer, headless: wall time and frames of the level
// (set-up to the next level's start), and heap allocations per frame on a second play
// of the same level, with and without the last frame, which lays out the next level.
void BM_AutoplayLevel20(benchmark::State& state) {
  Game game(20);
  bool done = false;
  game.gm->onLevelPassed = [&](int32_t) {
    done = true;
    ApplicationModel::User().SetPassLevel(19);  // the next level is level 20 again
  };
  game.app->RunUntil([&] { return done; }, 5000);  // the warm-up play
  double frames = 0, allocs = 0, playAllocs = 0;
  for (auto _ : state) {
    done = false;
    const int64_t f0 = game.app->GetClock().FrameCount();
    const long long a0 = AllocationCount();
    long long beforeLast = a0;  // the last frame also lays out the next level
    game.app->RunUntil(
        [&] {
          if (!done) beforeLast = AllocationCount();
          return done;
        },
        5000);
    frames = static_cast<double>(game.app->GetClock().FrameCount() - f0);
    allocs = static_cast<double>(AllocationCount() - a0);
    playAllocs = static_cast<double>(beforeLast - a0);
  }
  state.counters["frames"] = frames;
  state.counters["allocs/frame"] = frames > 0 ? allocs / frames : 0;
  state.counters["play_allocs/frame"] = frames > 1 ? playAllocs / (frames - 1) : 0;
}
BENCHMARK(BM_AutoplayLevel20)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
