/*
 * Measures the cost of headless frames while rewards animate, first with coin flights on a small
 * hand-built scene and then with the full game scene. Both benchmarks set up process-wide state
 * (in-memory prefs, the global user data pointer, the silent audio backend) before the timed loop
 * and drop the user data at the end, because later runs in the same process share it. Inside the
 * loop one iteration is one frame, and whatever restarts an animation runs with the timer paused.
 */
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
#include "model/LevelDataModel.h"
#include "presentation/food/FoodModelFactory.h"
#include "scene/Resources.h"
#include "scenes/GameScene.h"
#include "ui/game/GamePassPage.h"
#include "ui/game/GamePassPageFoodSchedule.h"
#include "ui/pages/GameKeyRewardPage.h"
#include "ui/pages/KeyRewardBoxController.h"
#include "ui/pages/PageManager.h"
#include <string>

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
  // The builder writes fly, reward, icon and counter through its reference captures, so the code
  // below may use them only once the scene has been built.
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
  // Room is made before the warm-up flights, so growth of the tween storage does not show up in
  // the allocation count.
  app.Tweens().Reserve(256);
  // This flag links the flights to the loop: start clears it and the flight's completion callback
  // sets it, so the timed loop begins no flight while one is in the air.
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
    // The counter is read right around the frame, so what start allocates is left out of the
    // figure.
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

namespace {

// Headless frames of the real game scene while the level-complete screen's schedule
// animates, a chest of the key chest room opens and a coin flight runs, all at once.
void BM_RewardFrame(benchmark::State& state) {
  ff::Prefs::Default().OpenInMemory();
  ff::Prefs::Default().DeleteAll();
  // The benchmark body runs several times in one process, so saved values and the singleton are
  // cleared before Instance is asked for the user data again.
  UserDataModel::ResetInstance();
  ApplicationModel::userData = &UserDataModel::Instance();
  FoodModelFactory::Register();
  std::string error;
  ApplicationModel::foodList.clear();
  if (!ApplicationModel::ParseFoodCatalog(*ff::Resources::LoadText(ApplicationModel::kFoodCatalogPath),
                                          ApplicationModel::foodList, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  ApplicationModel::levelDataList = {LevelDataModel{1, {{0, 1, 0, -1}}}};
  ff::App app{ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>(540, 960)};
  ff::AudioSystem::Instance().UseSilent();
  app.Scenes().Register(GameScene::kName, &GameScene::Build);
  app.Scenes().LoadScene(GameScene::kName);
  app.RunFrames(60);
  PageManager& pm = *PageManager::Instance();
  UserDataModel& user = ApplicationModel::User();
  size_t chest = 0;
  // Both pages are closed before the schedule, food index and keys are set and reopened
  // afterwards, so each cycle opens them on the same values.
  auto startAll = [&] {
    pm.gamePassPage->startNextLevel = {};
    pm.gamePassPage->Close();
    pm.keyRewardPage->Close();
    pm.gamePassPage->Close();
    user.rewardFoodSchedule->SetCurrentSchedule(0);
    user.rewardFoodSchedule->SetRewardFoodIndex(12);
    user.SetKeyCount(3);
    pm.keyRewardPage->Open();
    pm.gamePassPage->Open();  // over the room: its schedule counts up
    chest = 0;
  };
  int frame = 0;
  for (auto _ : state) {
    // The cycle is 150 frames long: frames 0, 150 and 300 reset the pages, and frames 10, 160 and
    // 310 open a chest and send the coins. As startAll puts chest back to 0, each cycle clicks the
    // first box, and the size check skips the click when there are no boxes.
    if (frame % 150 == 0) {
      state.PauseTiming();
      startAll();
      state.ResumeTiming();
    }
    if (frame % 150 == 10) {
      state.PauseTiming();
      // A chest opens (its animation, then its coins fly), and the screen's coins fly.
      if (chest < pm.keyRewardPage->boxControllerList.size()) pm.keyRewardPage->boxControllerList[chest++]->OnBoxBtnClick();
      pm.flyCoin->FlyCoin(150, OriginCoinModel(pm.gamePassPage->rewardMoneyImage),
                          AimCoinModel(pm.gamePassPage->titleMoneyImage, pm.gamePassPage->titleMoney), {});
      state.ResumeTiming();
    }
    app.RunFrames(1);
    ++frame;
  }
  // This is a snapshot after the last frame, so it depends on where in the 150-frame cycle the run
  // ended.
  state.counters["tweens"] = static_cast<double>(app.Tweens().ActiveCount());
  ApplicationModel::userData = nullptr;
  UserDataModel::ResetInstance();
}
BENCHMARK(BM_RewardFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
