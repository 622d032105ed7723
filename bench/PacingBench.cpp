// Frame pacing in a real window: the time between presented frames while the board moves
// (a flip, or a level being laid out: the board is locked) and while a won level's
// completion sequence runs, from the game as the program starts it (loading screen
// first) with the AutoPlayer playing two levels through the pointer, at the game's own 30
// frames a second. Needs a display; run under Xvfb:
//
//   xvfb-run -a -s "-screen 0 540x960x24" build/release/bench/flipfeast_bench
//     --benchmark_filter=FramePacing --benchmark_repetitions=3  (one line)
//
// Counters: p50, p99 and the longest interval (ms) of each phase and the frames counted;
// and over both phases, the game's own work in a frame (its update to its swap).
// Only intervals between two consecutive ticks that both drew count: a still frame in
// between is no late frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameStartup.h"
#include "audio/AudioSystem.h"
#include "game/GameManager.h"
#include "platform/App.h"
#include "platform/SdlPlatform.h"
#include "render/GlRenderer.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace {

enum Phase : char { kOther, kMoving, kComplete };

// Notes each frame's phase under the tick it will be presented with.
class PhaseProbe : public ff::Component {
 public:
  explicit PhaseProbe(const ff::SdlPlatform& platform) : platform_(platform) {}
  std::vector<char> phases;       // by tick
  std::vector<double> updatedMs;  // by tick: when the frame's components ran
  void Update() override {
    const GameManager* gm = GameManager::Instance();
    const auto tick = static_cast<size_t>(platform_.Ticks() + 1);
    if (phases.size() <= tick) {
      phases.resize(tick + 1, kOther);
      updatedMs.resize(tick + 1, 0);
    }
    if (gm) phases[tick] = gm->PassGame() ? kComplete : gm->LockCnt() > 0 ? kMoving : kOther;
    updatedMs[tick] = platform_.Now() * 1000;
  }

 private:
  const ff::SdlPlatform& platform_;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

void BM_FramePacing(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  for (auto _ : state) {
    // The game as the program starts it, on a fresh profile, played by the AutoPlayer.
    char folder[] = "/tmp/flipfeast-pacing-XXXXXX";
    if (!mkdtemp(folder)) {
      state.SkipWithError("no temporary profile folder");
      return;
    }
    ff::AppOptions o;
    o.autoplay = true;
    o.levels = static_cast<int>(state.range(0));
    o.seedGiven = true;
    o.seed = 1;
    o.profileDir = folder;
    std::string error;
    auto window = ff::SdlPlatform::Create(o, error);
    if (!window) {
      state.SkipWithError(error.c_str());
      return;
    }
    ff::SdlPlatform* sdl = window.get();
    sdl->KeepPresentTimes(true);
    state.SetLabel(sdl->Gl().PreservesFrames() ? "drawn in parts" : "drawn whole");
    std::vector<double> moving, complete, work;
    {
      ff::App app(o, std::move(window));
      ff::AudioSystem::Instance().UseSilent();
      if (!GameStartup::Prepare(o)) {
        state.SkipWithError("the game's data or profile cannot be opened");
        return;
      }
      GameStartup::RegisterScenes(app.Scenes());
      ff::Node* probeNode = app.Scenes().PersistentScene().CreateNode("PhaseProbe");
      auto* probe = probeNode->AddComponent<PhaseProbe>(*sdl);
      app.Scenes().LoadScene(GameStartup::kLoadingScene);
      app.Run();

      const auto& presented = sdl->PresentTimes();
      for (size_t i = 1; i < presented.size(); ++i) {
        if (presented[i].tick != presented[i - 1].tick + 1) continue;
        const auto tick = static_cast<size_t>(presented[i].tick);
        const char phase = tick < probe->phases.size() ? probe->phases[tick] : static_cast<char>(kOther);
        const double ms = presented[i].ms - presented[i - 1].ms;
        // From the frame's update to its swap: the game's own part of the interval (the
        // rest is sleeping to the next tick, and waking, which a busy machine delays).
        if (phase != kOther && tick < probe->updatedMs.size() && probe->updatedMs[tick] > 0)
          work.push_back(presented[i].ms - probe->updatedMs[tick]);
        if (phase == kMoving) moving.push_back(ms);
        if (phase == kComplete) complete.push_back(ms);
      }
    }
    std::filesystem::remove_all(folder);
    state.counters["move_p50_ms"] = Percentile(moving, 0.5);
    state.counters["move_p99_ms"] = Percentile(moving, 0.99);
    state.counters["move_max_ms"] = Percentile(moving, 1);
    state.counters["move_frames"] = static_cast<double>(moving.size());
    state.counters["done_p50_ms"] = Percentile(complete, 0.5);
    state.counters["done_p99_ms"] = Percentile(complete, 0.99);
    state.counters["done_max_ms"] = Percentile(complete, 1);
    state.counters["done_frames"] = static_cast<double>(complete.size());
    state.counters["work_p50_ms"] = Percentile(work, 0.5);
    state.counters["work_p99_ms"] = Percentile(work, 0.99);
    state.counters["work_max_ms"] = Percentile(work, 1);
  }
}
BENCHMARK(BM_FramePacing)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
