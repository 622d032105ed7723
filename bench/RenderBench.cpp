#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "platform/App.h"
#include "platform/RecordedGlPlatform.h"
#include "platform/SdlPlatform.h"
#include "render/Camera.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "scene/Node.h"
#include "scenes/GalleryScene.h"

namespace {

// A flattened sphere, about the triangle count of a food piece.
std::shared_ptr<ff::Mesh> Piece(ff::Color c, int rings = 16, int segments = 24) {
  auto m = std::make_shared<ff::Mesh>();
  for (int r = 0; r <= rings; ++r) {
    const float phi = 3.14159265f * r / rings;
    for (int s = 0; s <= segments; ++s) {
      const float theta = 6.2831853f * s / segments;
      const ff::Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      m->vertices.push_back({n * ff::Vec3(0.45f, 0.15f, 0.45f), n, c});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = r * (segments + 1) + s, b = a + segments + 1;
      for (uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) m->indices.push_back(i);
    }
  return m;
}

// An app drawing for real through SDL's offscreen driver; null (and the benchmark
// skipped with the reason) when no context can be made.
std::unique_ptr<ff::App> OffscreenApp(benchmark::State& state, ff::SdlPlatform*& sdl) {
  ff::AppOptions o;
  o.offscreen = true;
  std::string error;
  auto platform = ff::SdlPlatform::Create(o, error);
  if (!platform) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  sdl = platform.get();
  return std::make_unique<ff::App>(o, std::move(platform));
}

// One drawn frame (render, swap, and waiting for the rasteriser to finish) of 40 lit
// pieces at 540 x 960 through SDL's offscreen driver, 12, 192 and 768 triangles a
// piece. Process CPU time counts the software rasteriser's threads too.
void BM_RenderFrame40Meshes(benchmark::State& state) {
  const int rings = static_cast<int>(state.range(0));
  ff::SdlPlatform* sdl = nullptr;
  auto appPtr = OffscreenApp(state, sdl);
  if (!appPtr) return;
  ff::App& app = *appPtr;
  app.Scenes().Register("B", [](ff::Scene&) {});
  app.Scenes().LoadScene("B");
  ff::Scene* scene = app.Scenes().ActiveScene();
  ff::Node* cam = scene->CreateNode("camera");
  cam->SetPosition({0, 0, -12});
  cam->AddComponent<ff::Camera>()->SetFieldOfView(45);
  auto faded = std::make_shared<ff::Material>();
  faded->SetAlpha(0.6f);
  for (int i = 0; i < 40; ++i) {
    ff::Node* n = scene->CreateNode("piece");
    n->SetPosition({(i % 5 - 2) * 1.0f, (i / 5 - 3.5f) * 1.0f, 0});
    n->SetEulerAngles({60, i * 9.0f, 0});
    n->AddComponent<ff::MeshRenderer>(Piece(ff::Color::Hex(0x305070 + i * 0x050301), rings, rings * 3 / 2), i % 8 == 7 ? faded : nullptr);
  }
  sdl->Gl().SetSkipStillFrames(false);
  app.RunFrames(2);  // uploads and shader compiles happen here, not in the timing
  for (auto _ : state) {
    app.RunFrames(1);
    glFinish();
  }
  state.counters["draw_calls"] = sdl->Gl().DrawCalls();
  state.counters["uploads"] = sdl->Gl().MeshUploads();
  state.counters["triangles"] = 40.0 * Piece({}, rings, rings * 3 / 2)->TriangleCount();
}
BENCHMARK(BM_RenderFrame40Meshes)->Arg(2)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// One drawn frame of the gallery (45 turning food models and props with their names) at
// 540 x 960: real food meshes, every frame different.
void BM_RenderGalleryFrame(benchmark::State& state) {
  ff::SdlPlatform* sdl = nullptr;
  auto appPtr = OffscreenApp(state, sdl);
  if (!appPtr) return;
  ff::App& app = *appPtr;
  GalleryScene::Register(app.Scenes());
  app.Scenes().LoadScene(GalleryScene::kName);
  app.RunFrames(200);  // every look shown once, so all uploads and shader builds are done
  for (auto _ : state) {
    app.RunFrames(1);
    glFinish();
  }
  state.counters["draw_calls"] = sdl->Gl().DrawCalls();
  state.counters["triangles"] = static_cast<double>(sdl->Gl().Triangles());
}
BENCHMARK(BM_RenderGalleryFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The recorded-GL platform with the renderer's own frame timed: wall and thread CPU
// time of each Render call, the scene walk to the last draw call.
class TimedRecordedPlatform : public ff::RecordedGlPlatform {
 public:
  TimedRecordedPlatform() : ff::RecordedGlPlatform(540, 960) {}
  ff::Renderer& GetRenderer() override { return timed_; }
  std::vector<double> wallMs, cpuMs;

 private:
  struct Timed : ff::Renderer {
    TimedRecordedPlatform& p;
    explicit Timed(TimedRecordedPlatform& p) : p(p) {}
    static double ThreadCpuMs() {
      timespec t{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
      return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    }
    void Render(ff::SceneManager& scenes, int width, int height) override {
      p.Recorder().Clear();
      const double c0 = ThreadCpuMs();
      const auto t0 = std::chrono::steady_clock::now();
      p.Gl().Render(scenes, width, height);
      p.wallMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      p.cpuMs.push_back(ThreadCpuMs() - c0);
    }
    bool SaveScreenshot(const std::string& path, std::string& why) override { return p.Gl().SaveScreenshot(path, why); }
    int FramesRendered() const override { return p.Gl().FramesRendered(); }
    ff::TextureHandle CreateTexture(int w, int h, ff::TextureFormat f, const void* px, bool smooth) override {
      return p.Gl().CreateTexture(w, h, f, px, smooth);
    }
    bool UpdateTexture(ff::TextureHandle t, int x, int y, int w, int h, const void* px) override {
      return p.Gl().UpdateTexture(t, x, y, w, h, px);
    }
    void DestroyTexture(ff::TextureHandle t) override { p.Gl().DestroyTexture(t); }
  } timed_{*this};
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Our own CPU per rendered frame of the game scene with level N on the board and its
// HUD, split from the driver's: the real GL renderer (scene walk, culling, draw lists,
// state and uniform updates, uploads, draw calls) against recorded GL, no driver. Every
// frame is drawn (still frames are not skipped) while the game runs on, and the frame's
// figures are counted from the recorded calls.
void BM_GameSceneRenderCpu(benchmark::State& state) {
  auto owned = std::make_unique<TimedRecordedPlatform>();
  TimedRecordedPlatform& platform = *owned;
  Game game(static_cast<int32_t>(state.range(0)), false, std::move(owned));
  platform.Gl().SetSkipStillFrames(false);
  game.app->RunFrames(90);  // the pieces have landed and every mesh is uploaded
  platform.wallMs.clear();
  platform.cpuMs.clear();
  for (auto _ : state) {
    game.app->RunFrames(1);
    state.SetIterationTime(platform.wallMs.back() * 1e-3);
  }
  const ff::GlRecorder& rec = platform.Recorder();
  double uiTriangles = 0;
  for (const ff::GlRecorder::Call& c : rec.Calls())
    if (c.entry == ff::GlEntry::glDrawElements) uiTriangles += static_cast<double>(c.args[1] / 3);
  state.counters["median_cpu_ms"] = Median(platform.cpuMs);
  state.counters["median_wall_ms"] = Median(platform.wallMs);
  state.counters["draw_calls"] = platform.Gl().DrawCalls();
  state.counters["mesh_triangles"] = static_cast<double>(platform.Gl().Triangles());
  state.counters["ui_triangles"] = uiTriangles;
  state.counters["gl_calls"] = static_cast<double>(rec.Calls().size());
  state.counters["uploads"] = platform.Gl().MeshUploads();
}
BENCHMARK(BM_GameSceneRenderCpu)->Arg(1)->Arg(20)->Iterations(900)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
