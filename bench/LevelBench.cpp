#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "board/BoardState.h"
#include "board/LevelSolver.h"
#include "model/LevelCatalog.h"

namespace {

std::string ShippedCatalogue() {
  std::ifstream in(std::string(FF_DEFAULT_DATA_DIR) + "/GameData/Level.json", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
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
