#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/Log.h"
#include "prefs/Prefs.h"
#include "services/analytics/LocalAnalyticsService.h"

// One committed SetInt per iteration: WAL journal with synchronous FULL, so each one waits
// for the disk to confirm. The median of the repetitions is the figure to read.
static void BM_PrefsWrite(benchmark::State& state) {
  char tmpl[] = "/tmp/ff-prefs-bench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temp dir");
    return;
  }
  const std::filesystem::path dir = tmpl;
  {
    ff::Prefs prefs;
    if (!prefs.Open((dir / "prefs.db").string())) {
      state.SkipWithError("could not open the store");
    } else {
      int i = 0;
      for (auto _ : state) prefs.SetInt("userMoneyCount", i++);
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsWrite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One analytics event (four parameters, as a level's finish) a frame, into the log beside
// the profile, timed alone: what logging costs the frame that logs. `worst_ms` is the
// slowest one, where the write-ahead log is folded into the file.
static void BM_AnalyticsEventAFrame(benchmark::State& state) {
  char tmpl[] = "/tmp/ff-analytics-bench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temp dir");
    return;
  }
  const std::filesystem::path dir = tmpl;
  {
    LocalAnalyticsService log((dir / "analytics.db").string());
    if (!log.EnsureOpen()) {
      state.SkipWithError("could not open the log");
    } else {
      const std::vector<AnalyticsParameter> parameters = {
          AnalyticsParameter::Text("stage", "12"), AnalyticsParameter::Text("status", "normal"),
          AnalyticsParameter::Double("time", 31.5), AnalyticsParameter::Integer("moves", 7)};
      double worst = 0;
      for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
        const auto start = std::chrono::steady_clock::now();
        log.LogEvent("game_finish", parameters);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, took);
        state.SetIterationTime(took);
      }
      state.counters["worst_ms"] = worst * 1000;
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsEventAFrame)
    ->UseManualTime()
    ->Iterations(120)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond)
    ->ReportAggregatesOnly(true);
