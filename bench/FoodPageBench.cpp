#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "BenchGame.h"
#include "game/GameManager.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "scene/Node.h"
#include "tween/TweenManager.h"
#include "ui/RectTransform.h"
#include "ui/pages/FoodPage.h"
#include "ui/pages/PageManager.h"

namespace {

using Clock = std::chrono::steady_clock;

// Headless frames of the real game scene with the food collection open and every food
// owned (every tile's model turning), while a finger drags the list up and down through
// the pointer: 15 frames of drag, then 45 of glide, alternating directions. Reports the
// median and 99th-percentile frame and allocations per frame.
// With argument 0 nothing moves but the turning models.
void BM_FoodPageFrame(benchmark::State& state) {
  const bool scrolling = state.range(0) != 0;
  Game game(1, false, nullptr, true);
  auto& app = game.app;
  app->RunUntil([] { return GameManager::Instance() && GameManager::Instance()->AcceptsInput(); }, 300);
  FoodPage& page = *PageManager::Instance()->foodPage;
  page.Open();
  app->RunFrames(30);
  const ff::UiRect view = ff::RectTransform::Of(page.viewport)->ScreenRect();
  const ff::Vec2 mid{view.x + view.width / 2, view.y + view.height / 2};
  ff::HeadlessPlatform& finger = *app->Headless();

  std::vector<double> ms;
  ms.reserve(1 << 16);
  long long allocs = 0;
  int frame = 0;
  for (auto _ : state) {
    const int phase = scrolling ? frame % 60 : 59;
    const float dir = (frame / 60) % 2 ? -1.0f : 1.0f;  // up the list, then down again
    if (phase == 0) finger.PointerDown(mid);
    else if (phase < 15) finger.PointerMove(mid + ff::Vec2(0, dir * 20.0f * static_cast<float>(phase)));
    else if (phase == 15) finger.PointerUp(mid + ff::Vec2(0, dir * 280.0f));
    const long long before = AllocationCount();
    const auto t0 = Clock::now();
    app->RunFrames(1);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    allocs += AllocationCount() - before;
    ++frame;
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
  state.counters["p99_ms"] = ms.empty() ? 0 : ms[ms.size() * 99 / 100];
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(std::max<size_t>(ms.size(), 1));
  state.counters["tweens"] = static_cast<double>(app->Tweens().ActiveCount());
  state.counters["open"] = page.IsOpen() ? 1 : 0;
}
BENCHMARK(BM_FoodPageFrame)->ArgName("scrolling")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
