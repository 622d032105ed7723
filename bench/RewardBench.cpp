#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "audio/AudioSystem.h"
#include "model/ApplicationModel.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "prefs/Prefs.h"
#include "presentation/FlyCoinManager.h"
#include "presentation/GameAudioManager.h"
#include "presentation/ObjectPool.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {

ff::Node* Element(ff::Node* parent, const char* name, ff::Vec2 at) {
  ff::Node* n = parent->CreateChild(name);
  auto* r = n->AddComponent<ff::RectTransform>();
  r->SetSizeDelta({100, 100});
  r->SetAnchoredPosition(at);
  return n;
}

// Headless frames while 150 coins fly, a new flight starting as the last one lands;
// reports heap allocations per frame once the coin pool has grown to its size.
void BM_CoinFlightFrame(benchmark::State& state) {
  ff::Prefs::Default().OpenInMemory();
  ApplicationModel::userData = &UserDataModel::Instance();
  ff::App app{ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>()};
  FlyCoinManager* fly = nullptr;
  ff::Node *reward = nullptr, *icon = nullptr;
  ff::Text* counter = nullptr;
  app.Scenes().Register("S", [&](ff::Scene& s) {
    s.CreateNode("GameAudioManager")->AddComponent<GameAudioManager>()->CreateSources();
    ff::Node* canvas = s.CreateNode("Canvas");
    canvas->AddComponent<ff::Canvas>();
    reward = Element(canvas, "reward", {0, -400});
    icon = Element(canvas, "icon", {-200, 800});
    counter = Element(canvas, "counter", {0, 800})->AddComponent<ff::Text>();
    ff::Node* flyNode = canvas->CreateChild("FlyCoin");
    flyNode->AddComponent<ff::RectTransform>()->Stretch();
    fly = flyNode->AddComponent<FlyCoinManager>();
    auto* pool = flyNode->CreateChild("pool")->AddComponent<FlyCoinPool>();
    pool->initType = InitType::Custom;
    pool->parentTransform = flyNode;
    pool->pooledObject = [](ff::Node& n) {
      n.AddComponent<ff::RectTransform>()->SetSizeDelta({80, 80});
      n.AddComponent<ff::Image>()->SetShape(ff::ImageShape::Circle);
    };
    fly->coinPool = pool;
  });
  app.Scenes().LoadScene("S");
  ff::AudioSystem::Instance().UseSilent();
  app.Tweens().Reserve(256);
  bool landed = true;
  auto start = [&] {
    landed = false;
    fly->FlyCoin(150, OriginCoinModel(reward), AimCoinModel(icon, counter), [&landed] { landed = true; });
  };
  for (int warm = 0; warm < 2; ++warm) {
    start();
    app.RunUntil([&] { return landed; }, 120);
  }
  long long allocs = 0, frames = 0;
  for (auto _ : state) {
    if (landed) {
      state.PauseTiming();
      start();  // the flight's set-up is not a frame
      state.ResumeTiming();
    }
    const long long before = AllocationCount();
    app.RunFrames(1);
    allocs += AllocationCount() - before;
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  ApplicationModel::userData = nullptr;
  UserDataModel::ResetInstance();
}
BENCHMARK(BM_CoinFlightFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
