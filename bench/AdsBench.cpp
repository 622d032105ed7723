#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/GameStartup.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "platform/SdlPlatform.h"
#include "prefs/Prefs.h"
#include "scene/Scene.h"
#include "scenes/GameScene.h"
#include "services/ads/AdMediation.h"
#include "services/ads/BriskADManager.h"

namespace {

// One frame of the game scene at 540 x 960 with nothing, the banner, or the banner and an
// open rewarded-video card over it; headless (null renderer) or drawn through SDL's
// offscreen driver (Mesa's rasteriser on this machine). The game's own frame skipping
// stays on: a still banner costs what a still screen costs.
void AdFrame(benchmark::State& state, bool drawn) {
  const int what = static_cast<int>(state.range(0));
  ff::Prefs::Default().OpenInMemory();
  AdMediation::SetFillMode(Ad::FillMode::Fill);
  BriskADManager::ResetForTests();
  ff::AppOptions o;
  o.headless = !drawn;
  o.offscreen = drawn;
  std::unique_ptr<ff::Platform> platform;
  ff::SdlPlatform* sdl = nullptr;
  if (drawn) {
    std::string error;
    auto p = ff::SdlPlatform::Create(o, error);
    if (!p) {
      state.SkipWithError(error.c_str());
      return;
    }
    sdl = p.get();
    platform = std::move(p);
  } else {
    platform = std::make_unique<ff::HeadlessPlatform>(540, 960, 96);
  }
  ff::App app(o, std::move(platform));
  GameStartup::RegisterScenes(app.Scenes());
  app.Scenes().LoadScene(GameStartup::kLoadingScene);
  if (!app.RunUntil([&] {
        ff::Scene* s = app.Scenes().ActiveScene();
        return s && s->Name() == GameScene::kName;
      }, 900)) {
    state.SkipWithError("the game scene never became active");
    return;
  }
  BriskADManager* ads = BriskADManager::Instance();
  // The board shows the banner when it starts; the first case takes it down again.
  if (what == 0) ads->HideBanner();
  if (what >= 1) ads->ShowBanner();
  app.RunFrames(10);
  if (what == 2) ads->ShowReward("bench", [](bool) {}, "default");
  app.RunFrames(10);  // text and shapes of the cards are built once here
  const int64_t first = app.GetClock().FrameCount();
  for (auto _ : state) {
    app.RunFrames(1);
    if (sdl) glFinish();
  }
  // Every iteration must have run a frame (a quit would stop them).
  if (app.GetClock().FrameCount() - first != static_cast<int64_t>(state.iterations()))
    state.SkipWithError("the app stopped running frames");
  if (sdl) state.counters["draw_calls"] = sdl->Gl().DrawCalls();
  AdMediation::SetFillMode(Ad::FillMode::House);
}

void BM_AdFrameHeadless(benchmark::State& state) { AdFrame(state, false); }
void BM_AdFrameDrawn(benchmark::State& state) { AdFrame(state, true); }
BENCHMARK(BM_AdFrameHeadless)->ArgName("ad")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_AdFrameDrawn)->ArgName("ad")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
