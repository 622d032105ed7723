#include "platform/App.h"

#include <algorithm>

#include "audio/AudioSystem.h"
#include "core/Log.h"
#include "input/EventSystem.h"
#include "platform/HeadlessPlatform.h"
#include "platform/MainThreadDispatcher.h"
#include "render/Renderer.h"
#include "render/Screen.h"
#include "scene/Component.h"

namespace ff {
namespace {
App* gApp = nullptr;
constexpr float kHeadlessFrame = 1.0f / 30.0f;
}  // namespace

App::App(AppOptions options, std::unique_ptr<Platform> platform)
    : options_(std::move(options)), platform_(std::move(platform)), random_(options_.seed) {
  gApp = this;
  SceneManager::SetCurrent(&scenes_);
  SetRoutineScheduler(&routines_);
  Screen::Set(platform_->ScreenWidth(), platform_->ScreenHeight(), platform_->Dpi());
}

App::~App() {
  // Scenes go first (declared last), while the scheduler their components stop
  // routines on still exists.
  scenes_.ActiveSceneClear();
  MainThreadDispatcher::Clear();
  SetRoutineScheduler(nullptr);
  SceneManager::SetCurrent(nullptr);
  if (gApp == this) gApp = nullptr;
}

App& App::Current() { return *gApp; }
App* App::CurrentOrNull() { return gApp; }

HeadlessPlatform* App::Headless() {
  return platform_->Headless() ? static_cast<HeadlessPlatform*>(platform_.get()) : nullptr;
}

void App::Frame(float dt) {
  clock_.Advance(dt);
  Screen::Set(platform_->ScreenWidth(), platform_->ScreenHeight(), platform_->Dpi());
  if (!platform_->PollEvents(input_)) quit_ = true;
  if (platform_->Visible() != visible_) {
    visible_ = !visible_;
    // A copy: a listener may add or drop listeners.
    const auto listeners = onVisibilityChanged;
    for (const auto& f : listeners) f(visible_);
  }
  input_.BeginFrame();
  EventSystem::Current().Process(input_.FrameEvents());
  MainThreadDispatcher::Drain();
  scenes_.AdvanceLoads();
  scenes_.UpdateComponents();
  routines_.ResumeTimed();
  tweens_.Update(clock_.DeltaTime(), clock_.UnscaledDeltaTime());
  AudioSystem::Instance().Update(clock_.UnscaledDeltaTime());  // silent voices end on time
  platform_->GetRenderer().Render(scenes_, platform_->ScreenWidth(), platform_->ScreenHeight());
  platform_->Present();
  routines_.ResumeEndOfFrame();
  scenes_.FlushDestroyed();
}

int App::Run() {
  const bool headless = platform_->Headless();
  double last = platform_->Now();
  int frames = 0;
  while (!quit_ && (options_.frames < 0 || frames < options_.frames)) {
    const double start = platform_->Now();
    float dt = kHeadlessFrame;
    if (!headless) dt = static_cast<float>(std::clamp(start - last, 0.0, 0.1));
    last = start;
    Frame(frames == 0 && !headless ? kHeadlessFrame : dt);
    ++frames;
    if (!headless) {
      // Sleep, never spin, until the next frame is due.
      const double next = start + 1.0 / targetFrameRate_;
      const double wait = next - platform_->Now();
      if (wait > 0) platform_->SleepFor(wait);
    }
  }
  for (auto& f : onExit) f();
  return 0;
}

void App::RunFrames(int n) {
  for (int i = 0; i < n && !quit_; ++i) Frame(kHeadlessFrame);
}

bool App::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames && !quit_; ++i) {
    Frame(kHeadlessFrame);
    if (done()) return true;
  }
  return done();
}

}  // namespace ff
