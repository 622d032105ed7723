/*
 * Measures three engine costs in isolation from the game: resuming routines, recomputing world
 * transforms and casting a ray. The routine and ray cases build a headless app with an empty scene
 * and fill it by hand, while the transform case needs only a bare node tree. Set-up stays outside
 * the timed loops.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "physics/BoxCollider.h"
#include "physics/Physics.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "scene/Component.h"
#include "scene/Node.h"

namespace {

struct Host : ff::Component {};

// Never finishes, so the load stays constant for the whole run; the counter must outlive the
// resumes.
ff::Routine EveryFrame(int* counter) {
  for (;;) {
    ++*counter;
    co_await ff::WaitFrame{};
  }
}

// One frame of the routine step with 1,000 routines each waiting a frame.
void BM_RoutineFrame1k(benchmark::State& state) {
  ff::App app(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>());
  app.Scenes().Register("B", [](ff::Scene&) {});
  app.Scenes().LoadScene("B");
  auto* host = app.Scenes().ActiveScene()->CreateNode("host")->AddComponent<Host>();
  int counter = 0;
  for (int i = 0; i < 1000; ++i) host->StartRoutine(EveryFrame(&counter));
  ff::Clock& clock = app.GetClock();
  for (auto _ : state) {
    // The clock and the routine step are driven directly instead of running whole frames, which
    // keeps the rest of the frame out of the timing.
    clock.Advance(1 / 30.0f);
    app.Routines().ResumeTimed();
  }
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_RoutineFrame1k);

// World transforms of a 2,000-node scene (40 parents of 49 children) after every node moved.
void BM_TransformUpdate2k(benchmark::State& state) {
  ff::Node root("root");
  std::vector<ff::Node*> nodes;
  for (int p = 0; p < 40; ++p) {
    ff::Node* parent = root.CreateChild("p");
    nodes.push_back(parent);
    for (int c = 0; c < 49; ++c) nodes.push_back(parent->CreateChild("c"));
  }
  float t = 0;
  for (auto _ : state) {
    // A new value each iteration makes every write a real change.
    t += 0.01f;
    for (ff::Node* n : nodes) {
      n->SetLocalPosition({t, 0.5f, -t});
      n->SetLocalEulerAngles({0, 0, t * 10});
    }
    ff::Vec3 sum{0};
    // Reading world positions after all the writes brings the parents' moves into the timing, and
    // the sum keeps the reads from being optimised away.
    for (ff::Node* n : nodes) sum += n->Position();
    benchmark::DoNotOptimize(sum);
  }
  // 40 parents plus 40 * 49 children make 2,000, and the root is added.
  state.counters["nodes"] = static_cast<double>(nodes.size() + 1);
}
BENCHMARK(BM_TransformUpdate2k);

// A ray cast against 64 colliders laid out like a full board of stacks.
void BM_Raycast64(benchmark::State& state) {
  ff::App app(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>());
  app.Scenes().Register("B", [](ff::Scene&) {});
  app.Scenes().LoadScene("B");
  ff::Scene& scene = *app.Scenes().ActiveScene();
  for (int i = 0; i < 64; ++i) {
    ff::Node* n = scene.CreateNode("piece");
    // Four columns, four rows, four layers: piece 21 has column 1, row 1, layer 1, so it sits at
    // (-0.5, -0.5, -0.2).
    n->SetPosition({static_cast<float>(i % 4) - 1.5f, static_cast<float>(i / 4 % 4) - 1.5f, -0.2f * (i / 16)});
    n->SetLayer(11);
    n->AddComponent<ff::BoxCollider>()->SetSize({0.9f, 0.9f, 0.2f});
  }
  // Aimed down column 2, row 2, where pieces 10, 26, 42 and 58 lie behind one another; the nearest
  // is 58, at z -0.6.
  const ff::Ray ray{{0.5f, 0.5f, -10}, {0, 0, 1}};
  for (auto _ : state) {
    ff::RaycastHit hit;
    benchmark::DoNotOptimize(ff::Physics::Raycast(ray, hit, 100, ff::LayerBit(11)));
  }
}
BENCHMARK(BM_Raycast64);

}  // namespace
