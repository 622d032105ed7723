#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardState.h"
#include "board/EndlessGenerator.h"
#include "board/HintAdvisor.h"
#include "board/LevelSolver.h"
#include "board/SplitMix.h"
#include "model/LevelCatalog.h"

namespace {

std::string ShippedCatalogue() {
  std::ifstream in(std::string(FF_DEFAULT_DATA_DIR) + "/GameData/Level.json", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

double MillisSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Median, 99th percentile and worst of `ms` as counters.
void SpreadCounters(benchmark::State& state, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
  state.counters["worst_ms"] = ms.back();
}

}  // namespace

// The whole shipped catalogue, JSON text to checked level records, as the start-up does it.
static void BM_ParseLevelCatalog(benchmark::State& state) {
  const std::string text = ShippedCatalogue();
  for (auto _ : state) {
    auto result = LevelCatalog::Parse(text);
    if (!result.Ok()) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(result.levels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseLevelCatalog)->Unit(benchmark::kMicrosecond);

// One shortest solution of the last (largest) level, as --autoplay asks for its moves.
static void BM_SolveLastLevel(benchmark::State& state) {
  const auto catalogue = LevelCatalog::Parse(ShippedCatalogue());
  if (!catalogue.Ok()) {
    state.SkipWithError(catalogue.error.c_str());
    return;
  }
  const BoardState board = BoardState::FromLayout(catalogue.levels.back().arrange2DList);
  for (auto _ : state) {
    LevelSolver solver(board, false);
    benchmark::DoNotOptimize(solver.Solve().moves.size());
  }
}
BENCHMARK(BM_SolveLastLevel)->Unit(benchmark::kMicrosecond);

// The hint button's answer on boards a player reaches: the ten hardest catalogue levels (the
// lowest chance that random play moving only food-rooted stacks wins), 100 plays each that
// follow the hint for a few moves (0 to 13) and then move at random, the hint asked on every
// board along every play, dead ends included (they search the most: the board itself, then
// the boards before it). worst_ms is the slowest single hint, which must stay well inside a
// 33 ms frame.
static void BM_HintWorstCase(benchmark::State& state) {
  const auto catalogue = LevelCatalog::Parse(ShippedCatalogue());
  if (!catalogue.Ok()) {
    state.SkipWithError(catalogue.error.c_str());
    return;
  }
  std::vector<std::pair<double, BoardState>> levels;
  for (const LevelDataModel& level : catalogue.levels) {
    const BoardState board = BoardState::FromLayout(level.arrange2DList);
    levels.emplace_back(LevelSolver(board, false).WinProbability(true), board);
  }
  std::sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  levels.resize(10);
  std::vector<double> hints;
  int64_t stuck = 0;
  for (auto _ : state) {
    hints.clear();
    stuck = 0;
    SplitMix rng(1);
    for (const auto& [chance, start] : levels) {
      for (int play = 0; play < 100; ++play) {
        BoardState now = start;
        std::vector<BoardMove> made;
        while (true) {
          const auto t0 = std::chrono::steady_clock::now();
          const HintAdvice advice = HintAdvisor::AdviseAfter(start, made, false);
          hints.push_back(MillisSince(t0));
          stuck += advice.kind == HintAdvice::Kind::UNDO || advice.kind == HintAdvice::Kind::RESET;
          const std::vector<BoardMove> legal = now.LegalMoves(false);
          if (legal.empty()) break;
          const bool follow = advice.Solvable() && static_cast<int>(made.size()) < play % 14;
          made.push_back(follow ? advice.move : legal[rng.Below(static_cast<int>(legal.size()))]);
          now.Apply(made.back(), false);
        }
      }
    }
  }
  SpreadCounters(state, hints);
  state.counters["boards"] = static_cast<double>(hints.size());
  state.counters["stuck"] = static_cast<double>(stuck);
}
BENCHMARK(BM_HintWorstCase)->Unit(benchmark::kMillisecond)->Iterations(1);

// Levels 161 to 1,160 after the shipped catalogue, one after another as a run makes them
// ahead: the time of each, and the longest single step, which is what a frame may spend
// beyond its slice.
static void BM_GenerateLevel(benchmark::State& state) {
  const auto catalogue = LevelCatalog::Parse(ShippedCatalogue());
  if (!catalogue.Ok()) {
    state.SkipWithError(catalogue.error.c_str());
    return;
  }
  constexpr int32_t kCount = 1000;
  std::vector<double> levels;
  double worstStep = 0;
  for (auto _ : state) {
    EndlessGenerator generator(catalogue.levels);
    levels.clear();
    for (int32_t n = generator.FirstLevel(); n < generator.FirstLevel() + kCount; ++n) {
      const auto t0 = std::chrono::steady_clock::now();
      for (bool ready = false; !ready;) {
        const auto s0 = std::chrono::steady_clock::now();
        ready = generator.Step(n);
        worstStep = std::max(worstStep, MillisSince(s0));
      }
      levels.push_back(MillisSince(t0));
    }
  }
  SpreadCounters(state, levels);
  state.counters["worst_step_ms"] = worstStep;
}
BENCHMARK(BM_GenerateLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

// The first level of a run that starts at level N: its kind's earlier levels are made
// first. Twenty numbers from N on, each with a fresh generator.
static void BM_GenerateLevelFirstOfRun(benchmark::State& state) {
  const auto catalogue = LevelCatalog::Parse(ShippedCatalogue());
  if (!catalogue.Ok()) {
    state.SkipWithError(catalogue.error.c_str());
    return;
  }
  std::vector<double> levels;
  for (auto _ : state) {
    levels.clear();
    for (int32_t n = static_cast<int32_t>(state.range(0)); n < state.range(0) + 20; ++n) {
      const auto t0 = std::chrono::steady_clock::now();
      EndlessGenerator generator(catalogue.levels);
      benchmark::DoNotOptimize(generator.Get(n).key);
      levels.push_back(MillisSince(t0));
    }
  }
  SpreadCounters(state, levels);
}
BENCHMARK(BM_GenerateLevelFirstOfRun)->Arg(161)->Arg(1160)->Arg(10140)->Unit(benchmark::kMillisecond)->Iterations(1);
