#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/Clock.h"
#include "core/Random.h"
#include "input/Input.h"
#include "platform/AppOptions.h"
#include "platform/Platform.h"
#include "routine/RoutineScheduler.h"
#include "scene/SceneManager.h"
#include "tween/TweenManager.h"

namespace ff {

class HeadlessPlatform;

// The running program: owns the engine's services and runs the frame loop in this order:
// poll input (and UI pointer events) -> drain the main-thread dispatcher -> advance scene
// loads -> Update of every active component -> routines waiting for a frame or seconds ->
// tweens -> audio voices -> render -> routines waiting for the end of the frame -> destroy
// what was marked.
class App {
 public:
  App(AppOptions options, std::unique_ptr<Platform> platform);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  static App& Current();
  static App* CurrentOrNull();

  const AppOptions& Options() const { return options_; }
  Platform& GetPlatform() { return *platform_; }
  // The headless platform when running headless, else null.
  HeadlessPlatform* Headless();
  Clock& GetClock() { return clock_; }
  Random& GetRandom() { return random_; }
  Input& GetInput() { return input_; }
  SceneManager& Scenes() { return scenes_; }
  RoutineScheduler& Routines() { return routines_; }
  TweenManager& Tweens() { return tweens_; }

  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 30; }

  // One frame of `dt` seconds (1/30 s headless; measured on a real platform).
  void Frame(float dt);
  // Runs frames until quit or the --frames limit; returns the exit status. In the page it
  // hands the frames to the browser and returns 0 at once, the app to outlive main.
  int Run();
  // Ends the run after this frame; Run() returns the first non-zero status asked for.
  void Quit(int status = 0) {
    quit_ = true;
    if (exitStatus_ == 0) exitStatus_ = status;
  }
  bool QuitRequested() const { return quit_; }
  int ExitStatus() const { return exitStatus_; }

  // Refreshes the screen from the platform (see Screen); each frame does it first.
  void FitScreen();

  // Headless helpers: exact 1/30 s frames as fast as the machine allows.
  void RunFrames(int n);
  // Runs until `done` holds (checked after each frame); false if maxFrames ran out.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);

  // Called after the last frame, before the scenes are torn down (e.g. screenshots).
  std::vector<std::function<void()>> onExit;
  // Called, right after the input poll, when the window is minimised or hidden (false)
  // and when it is shown again (true).
  std::vector<std::function<void(bool shown)>> onVisibilityChanged;

 private:
  AppOptions options_;
  std::unique_ptr<Platform> platform_;
  Clock clock_;
  Random random_;
  Input input_;
  RoutineScheduler routines_{clock_};
  TweenManager tweens_;
  SceneManager scenes_{&clock_};
  int targetFrameRate_ = 30;
  bool quit_ = false;
  int exitStatus_ = 0;
  bool visible_ = true;
#ifdef __EMSCRIPTEN__
  static void BrowserFrame(void* app);
  double browserLast_ = -1;
#endif
};

}  // namespace ff
