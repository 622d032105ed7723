#include "platform/App.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include "audio/AudioSystem.h"
#include "core/Log.h"
#include "input/EventSystem.h"
#include "platform/HeadlessPlatform.h"
#include "platform/MainThreadDispatcher.h"
#include "prefs/Prefs.h"
#include "render/Renderer.h"
#include "render/Screen.h"
#include "scene/Component.h"
#include "scene/Scene.h"

namespace ff {
namespace {
App* gApp = nullptr;
constexpr float kHeadlessFrame = 1.0f / 30.0f;
// Profile changes held while its file took none are tried again this often.
constexpr int64_t kPrefsRetryFrames = 15;
}  // namespace

App::App(AppOptions options, std::unique_ptr<Platform> platform)
    : options_(std::move(options)), platform_(std::move(platform)), random_(options_.seed) {
  gApp = this;
  SceneManager::SetCurrent(&scenes_);
  SetRoutineScheduler(&routines_);
  platform_->GetRenderer().SetBackdrop(options_.backdrop);
  FitScreen();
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

void App::FitScreen() {
  Screen::SetSurface(platform_->ScreenWidth(), platform_->ScreenHeight(), platform_->Dpi(), platform_->SafeArea(),
                     options_.maxAspect);
}

void App::Frame(float dt) {
  clock_.Advance(dt);
  if (!platform_->PollEvents(input_)) quit_ = true;
  // After the poll: a resize it reported lays out, draws and maps the pointer this frame.
  FitScreen();
  if (platform_->Visible() != visible_) {
    visible_ = !visible_;
    // A copy: a listener may add or drop listeners.
    const auto listeners = onVisibilityChanged;
    for (const auto& f : listeners) f(visible_);
  }
  const ScreenRect view = Screen::View();
  input_.BeginFrame(Vec2(view.x, view.y));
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
  if (clock_.FrameCount() % kPrefsRetryFrames == 0) Prefs::Default().RetryHeldChanges();
}

#ifdef __EMSCRIPTEN__
// The browser calls back once per animation frame; frames run at the target rate, so at
// most every other callback draws on a 60 Hz display. A callback a few milliseconds early
// still counts, or frames would slip by one display refresh at a time.
void App::BrowserFrame(void* arg) {
  App& app = *static_cast<App*>(arg);
  const double now = app.platform_->Now();
  const double period = 1.0 / app.targetFrameRate_;
  if (app.browserLast_ >= 0 && now - app.browserLast_ < period - 0.004) return;
  const double dt = app.browserLast_ < 0 ? kHeadlessFrame : std::clamp(now - app.browserLast_, 0.0, 0.1);
  app.browserLast_ = now;
  app.Frame(static_cast<float>(dt));
  // The page learns which scene shows (its loading overlay and tests go by it).
  static std::string shown;
  if (const Scene* scene = app.scenes_.ActiveScene(); scene && scene->Name() != shown) {
    shown = scene->Name();
    EM_ASM({ if (Module['onScene']) Module['onScene'](UTF8ToString($0)); }, scene->Name().c_str());
  }
  if (app.quit_) emscripten_cancel_main_loop();
}
#endif

int App::Run() {
#ifdef __EMSCRIPTEN__
  // Hands the frames to the browser and returns at once: the page's frames all run after
  // main has returned, so main keeps the app there for good. The browser's simulated
  // endless loop would instead leave main by a JavaScript exception, and native
  // WebAssembly exceptions run every destructor on its way out, the app's among them.
  if (!platform_->Headless()) {
    emscripten_set_main_loop_arg(&App::BrowserFrame, this, 0, false);
    return 0;
  }
#endif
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
    // No wait after the last frame: a run of N frames ends when the Nth is on screen.
    const bool last = quit_ || (options_.frames >= 0 && frames >= options_.frames);
    if (!headless && !last) {
      // Sleep, never spin, until the next frame is due.
      const double next = start + 1.0 / targetFrameRate_;
      const double wait = next - platform_->Now();
      if (wait > 0) platform_->SleepFor(wait);
    }
  }
  for (auto& f : onExit) f();
  return exitStatus_;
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
