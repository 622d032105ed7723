#pragma once
#include <memory>
#include <string>
#include <vector>

#include "input/Input.h"
#include "platform/Platform.h"
#include "render/GlRenderer.h"

struct SDL_Window;

namespace ff {

// The real platform: an SDL2 window with an OpenGL ES 3.0 context, the GLES3 renderer,
// mouse and touch mapped to the primary pointer. With `offscreen` it renders through
// SDL's offscreen driver (an EGL pbuffer), no display needed.
class SdlPlatform : public Platform {
 public:
  // Opens the window; null with `error` set to one line when that is impossible.
  static std::unique_ptr<SdlPlatform> Create(const AppOptions& options, std::string& error);
  ~SdlPlatform() override;

  bool PollEvents(Input& input) override;
  bool Headless() const override { return false; }
  bool Visible() const override { return visible_; }
  void Raise() override;
  void SetIcon(const uint8_t* rgba, int size) override;
  // The drawable's size in pixels (larger than the window's on high-DPI screens).
  int ScreenWidth() const override { return drawableWidth_; }
  int ScreenHeight() const override { return drawableHeight_; }
  float Dpi() const override { return dpi_; }
  // In the page, its safe-area insets; a desktop window has none.
  Insets SafeArea() const override { return safeArea_; }
  double Now() const override;
  void SleepFor(double seconds) override;
  Renderer& GetRenderer() override { return *renderer_; }
  // Swaps only when the renderer drew: a skipped still frame leaves the screen as it is.
  void Present() override;

  GlRenderer& Gl() { return *renderer_; }
  bool Offscreen() const { return offscreen_; }
  const std::string& VideoDriver() const { return driver_; }
  // Milliseconds from process start to the first frame on screen; negative before it.
  double StartupMs() const { return startupMs_; }
  // The frame loop's tick (one a Present) and, while kept, when each drawn frame was
  // presented: FF_FRAME_LOG=FILE keeps them and writes them at exit.
  struct PresentedFrame {
    long long tick;
    double ms;  // since start, just after the swap
  };
  long long Ticks() const { return ticks_; }
  void KeepPresentTimes(bool keep) { keepPresents_ = keep; }
  const std::vector<PresentedFrame>& PresentTimes() const { return presented_; }
  void ToggleFullscreen();

 private:
  SdlPlatform() = default;
  bool Open(const AppOptions& options, bool offscreen, std::string& error);
  void Close();
  void RefreshSize();
  void WriteFrameLog();
  Vec2 WindowToPixels(float x, float y) const;
  // SDL key code to the engine's key; Unknown for keys the game does not read.
  static KeyCode MapKey(int sym);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsVideo_ = false;
  bool offscreen_ = false;
  bool showStartup_ = false;
  std::string appName_;
  std::string driver_;
  int windowWidth_ = 0, windowHeight_ = 0;
  int drawableWidth_ = 0, drawableHeight_ = 0;
  float dpi_ = 96;
  Insets safeArea_;
  bool mouseHeld_ = false;
  bool visible_ = true;
  bool hiddenByOption_ = false;
  long long finger_ = -1;  // the touch that drives the pointer, -1 when none
  Vec2 lastPointer_{0};
  double startupMs_ = -1;
  std::string frameLogPath_;
  bool keepPresents_ = false;
  std::vector<PresentedFrame> presented_;
  long long ticks_ = 0;
  std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace ff
