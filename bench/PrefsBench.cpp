#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "core/Log.h"
#include "prefs/Prefs.h"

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
