#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "audio/AudioSystem.h"
#include "board/AutoPlayer.h"
#include "board/GameManager.h"
#include "core/Log.h"
#include "model/ApplicationModel.h"
#include "model/LevelCatalog.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "prefs/Prefs.h"
#include "presentation/food/FoodModelFactory.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scenes/GameScene.h"

namespace {

using Clock = std::chrono::steady_clock;

// The game scene headless, on an in-memory profile, with the shipped catalogues; the
// AutoPlayer plays through the pointer. Starts at level `lvId`.
struct Game {
  std::unique_ptr<ff::App> app;
  GameManager* gm = nullptr;
  AutoPlayer* player = nullptr;

  explicit Game(int32_t lvId) {
    ff::Log::SetEnabled(false);
    ff::Prefs::Default().OpenInMemory();
    ff::Prefs::Default().DeleteAll();
    FoodModelFactory::Register();
    std::ifstream foods(std::string(FF_DEFAULT_DATA_DIR) + "/GameData/Food.json");
    std::stringstream text;
    text << foods.rdbuf();
    std::string error;
    ApplicationModel::ParseFoodCatalog(text.str(), ApplicationModel::foodList, error);
    ApplicationModel::levelDataList =
        LevelCatalog::ParseFile(std::string(FF_DEFAULT_DATA_DIR) + "/GameData/Level.json").levels;
    UserDataModel::ResetInstance();
    ApplicationModel::userData = &UserDataModel::Instance();
    ApplicationModel::User().SetPassLevel(lvId - 1);
    ff::AppOptions o;
    o.headless = true;
    o.seedGiven = true;
    o.seed = 11;
    app = std::make_unique<ff::App>(o, std::make_unique<ff::HeadlessPlatform>(540, 960));
    ff::AudioSystem::Instance().UseSilent();
    app->Scenes().Register(GameScene::kName, &GameScene::Build);
    app->Scenes().LoadScene(GameScene::kName);
    player = app->Scenes().ActiveScene()->CreateNode("AutoPlayer")->AddComponent<AutoPlayer>(-1, nullptr);
    app->RunFrames(1);
    gm = GameManager::Instance();
  }
  ~Game() {
    app.reset();
    ApplicationModel::userData = nullptr;
    UserDataModel::ResetInstance();
    ApplicationModel::levelDataList.clear();
  }
};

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
