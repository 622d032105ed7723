#include "platform/SdlPlatform.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <time.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include "core/Log.h"
#include "input/Input.h"
#include "render/Redraw.h"

namespace ff {
namespace {

using SteadyClock = std::chrono::steady_clock;
const SteadyClock::time_point kStart = SteadyClock::now();

// Seconds since this process started, from the kernel's record of its start.
double ProcessAgeSeconds() {
#ifdef __linux__
  std::ifstream f("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  // Field 22 (starttime) counted from the state field, which is field 3.
  size_t pos = close + 2;
  for (int field = 3; field < 22 && pos != std::string::npos; ++field) pos = stat.find(' ', pos) + 1;
  if (pos == std::string::npos || pos == 0) return -1;
  const double startTicks = std::strtod(stat.c_str() + pos, nullptr);
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  return boot.tv_sec + boot.tv_nsec * 1e-9 - startTicks / static_cast<double>(sysconf(_SC_CLK_TCK));
#elif defined(__EMSCRIPTEN__)
  return emscripten_get_now() / 1000;  // since the page started loading
#else
  return std::chrono::duration<double>(SteadyClock::now() - kStart).count();
#endif
}

// Whether the window's back buffer still holds the last frame after a swap, asking EGL
// for that where the surface allows it. The browser's canvas does not by default.
bool KeepsBackBuffer() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  const EGLDisplay display = eglGetCurrentDisplay();
  const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
  if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
  EGLint behaviour = 0;
  if (eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED)
    return true;
  // Refused unless the surface's config has EGL_SWAP_BEHAVIOR_PRESERVED_BIT.
  return eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) &&
         eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
#endif
}

#ifndef __EMSCRIPTEN__
// The video drivers that can put a window in front of the player, for SDL to try in its
// order. Left to itself SDL ends at its offscreen driver when it finds no display, and the
// game would run unseen; Wayland is left out where it has no socket to look for, since its
// library complains on stderr while failing.
std::string WindowDrivers() {
  const bool wayland = std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR");
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev" || (name == "wayland" && !wayland)) continue;
    list += (list.empty() ? "" : ",") + name;
  }
  return list;
}
#endif

const char* kNoDisplayHint = "; --offscreen renders without a display, --headless runs with no rendering";

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const AppOptions& options, std::string& error) {
  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  p->showStartup_ = options.showFps;
  if (const char* log = std::getenv("FF_FRAME_LOG"); log && log[0]) {
    p->frameLogPath_ = log;
    p->keepPresents_ = true;
  }
  if (options.offscreen) {
    std::string why;
    if (p->Open(options, true, why)) return p;
    p->Close();
    Log::Warning("offscreen rendering is not available ({}); falling back to a hidden window", why);
  }
  if (!p->Open(options, false, error)) {
    p->Close();
    return nullptr;
  }
  return p;
}

bool SdlPlatform::Open(const AppOptions& options, bool offscreen, std::string& error) {
  offscreen_ = offscreen;
  // --offscreen wins over an SDL_VIDEODRIVER in the environment; otherwise that variable
  // chooses, or else the first driver that finds a display.
  if (offscreen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
#ifndef __EMSCRIPTEN__
    if (!std::getenv("SDL_VIDEODRIVER")) {
      const std::string drivers = WindowDrivers();
      if (drivers.empty()) {
        error = std::string("no display to open a window on (this SDL has no driver that shows one)") + kNoDisplayHint;
        return false;
      }
      SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
#endif
  }
  // Touch and mouse are mapped separately; no synthetic events either way.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // GLES contexts through EGL, as on phones; GLX only offers them through an extension.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (offscreen)
      error = std::string("cannot start SDL's offscreen video: ") + SDL_GetError();
    else
      error = std::string("no display to open a window on (") + SDL_GetError() + ")" + kNoDisplayHint;
    return false;
  }
  ownsVideo_ = true;
  driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";

  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
  hiddenByOption_ = options.offscreen;
  appName_ = options.appName;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (!window_) {
    error = std::string("cannot open a ") + std::to_string(options.width) + "x" + std::to_string(options.height) +
            " window on the " + driver_ + " video driver: " + SDL_GetError() + (offscreen ? "" : kNoDisplayHint);
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("cannot create an OpenGL ES 3.0 context on the ") + driver_ + " video driver: " +
            SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
    error = std::string("the context is not OpenGL ES 3 (") + (version ? version : "no version") + ")";
    return false;
  }
  // The app paces frames itself (30 per second, sleeping between them).
  SDL_GL_SetSwapInterval(0);
  renderer_ = std::make_unique<GlRenderer>();
  if (!renderer_->Init(error)) return false;
  renderer_->SetKeepLastFrame(!options.screenshot.empty());
  // An offscreen pbuffer's swap does nothing: it holds every frame until drawn over.
  renderer_->SetPreservesFrames(offscreen || KeepsBackBuffer());

  RefreshSize();
  const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  Log::Debug("window {}x{} ({}x{} pixels) on {}, {} / {}", windowWidth_, windowHeight_, drawableWidth_,
             drawableHeight_, driver_, version, gpu ? gpu : "?");
  return true;
}

void SdlPlatform::Close() {
  // GL objects go while their context is still current.
  if (context_) SDL_GL_MakeCurrent(window_, context_);
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  ownsVideo_ = false;
}

SdlPlatform::~SdlPlatform() {
  if (showStartup_ && renderer_)
    std::fprintf(stderr, "%s: %d frames drawn, %d skipped as still; the last drawn: %d draw calls, %lld triangles\n",
                 appName_.c_str(), renderer_->FramesRendered(), renderer_->FramesSkipped(), renderer_->DrawCalls(),
                 static_cast<long long>(renderer_->Triangles()));
  WriteFrameLog();
  Close();
}

void SdlPlatform::WriteFrameLog() {
  if (frameLogPath_.empty()) return;
  std::FILE* f = std::fopen(frameLogPath_.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "%s: cannot write the frame log to %s\n", appName_.c_str(), frameLogPath_.c_str());
    return;
  }
  // One line a presented frame: the frame loop's tick (skipped still frames leave gaps)
  // and the milliseconds since start just after its swap.
  for (const PresentedFrame& p : presented_) std::fprintf(f, "%lld %.3f\n", p.tick, p.ms);
  std::fclose(f);
}

void SdlPlatform::RefreshSize() {
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
  if (drawableWidth_ <= 0 || drawableHeight_ <= 0) {
    drawableWidth_ = windowWidth_;
    drawableHeight_ = windowHeight_;
  }
  const float scale = windowWidth_ > 0 ? static_cast<float>(drawableWidth_) / windowWidth_ : 1.0f;
#ifndef __EMSCRIPTEN__
  float ddpi = 0;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 1)
    dpi_ = ddpi * scale;
  else
    dpi_ = 96 * scale;
#else
  // A CSS pixel is 1/96 inch, and the canvas has `scale` pixels to it. (SDL's figure for
  // the page, 96 times the pixel ratio, is per canvas pixel already: scaled again, a phone
  // at ratio 3 would count nine times the density and size the banner past the screen.)
  dpi_ = 96 * scale;
  // A phone's notch and home bar: the page's env(safe-area-inset-*) in CSS pixels (the
  // canvas covers the whole page), here in the drawable's pixels.
  auto inset = [scale](int side) {
    return static_cast<int>(
        std::lround(scale * EM_ASM_DOUBLE({ return Module['ffSafeAreaInset'] ? Module['ffSafeAreaInset']($0) : 0; }, side)));
  };
  safeArea_ = {inset(3), inset(1), inset(0), inset(2)};
#endif
}

KeyCode SdlPlatform::MapKey(int sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (sym - SDLK_0));
  switch (sym) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back button closes like Esc
    case SDLK_RETURN: return KeyCode::Enter;
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_LCTRL: return KeyCode::LeftCtrl;
    case SDLK_RCTRL: return KeyCode::RightCtrl;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::Unknown;
  }
}

Vec2 SdlPlatform::WindowToPixels(float x, float y) const {
  // Window coordinates run top-down in window points; the game's run bottom-up in pixels.
  const float sx = windowWidth_ > 0 ? static_cast<float>(drawableWidth_) / windowWidth_ : 1;
  const float sy = windowHeight_ > 0 ? static_cast<float>(drawableHeight_) / windowHeight_ : 1;
  return {x * sx, (windowHeight_ - 1 - y) * sy};
}

bool SdlPlatform::PollEvents(Input& input) {
  bool keepRunning = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: keepRunning = false; break;
      case SDL_APP_WILLENTERBACKGROUND: visible_ = false; break;
      case SDL_APP_DIDENTERFOREGROUND: visible_ = true; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: keepRunning = false; break;
          // A window hidden on purpose (--offscreen) nobody watches: it counts as shown.
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            if (!hiddenByOption_) visible_ = false;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_EXPOSED: visible_ = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            input.ReleaseAllKeys();
            // A release we will never hear about must not leave the pointer held.
            if (mouseHeld_ || finger_ >= 0) input.QueueFromSurface({PointerEventType::Up, lastPointer_});
            mouseHeld_ = false;
            finger_ = -1;
            break;
          default: break;
        }
        RefreshSize();
        Redraw::Request();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        if (down && e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
        if (const KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::Unknown) {
          input.Queue(KeyEvent{k, down});
          Redraw::Request();
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || finger_ >= 0) break;
        mouseHeld_ = true;
        SDL_CaptureMouse(SDL_TRUE);
        lastPointer_ = WindowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        input.QueueFromSurface({PointerEventType::Down, lastPointer_});
        Redraw::Request();
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || finger_ >= 0) break;
        lastPointer_ = WindowToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        input.QueueFromSurface({PointerEventType::Move, lastPointer_});
        if (mouseHeld_) Redraw::Request();
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || !mouseHeld_) break;
        mouseHeld_ = false;
        SDL_CaptureMouse(SDL_FALSE);
        lastPointer_ = WindowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        input.QueueFromSurface({PointerEventType::Up, lastPointer_});
        Redraw::Request();
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // The event carries where the mouse was; touchpads send fractions of a notch.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        input.QueueFromSurface({PointerEventType::Scroll,
                     WindowToPixels(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)),
                     {flip * e.wheel.preciseX, flip * e.wheel.preciseY}});
        Redraw::Request();
        break;
      }
      case SDL_FINGERDOWN:
        if (finger_ >= 0 || mouseHeld_) break;  // only the first finger drives the pointer
        finger_ = static_cast<long long>(e.tfinger.fingerId);
        lastPointer_ = {e.tfinger.x * drawableWidth_, (1 - e.tfinger.y) * drawableHeight_};
        input.QueueFromSurface({PointerEventType::Down, lastPointer_});
        Redraw::Request();
        break;
      case SDL_FINGERMOTION:
        if (static_cast<long long>(e.tfinger.fingerId) != finger_) break;
        lastPointer_ = {e.tfinger.x * drawableWidth_, (1 - e.tfinger.y) * drawableHeight_};
        input.QueueFromSurface({PointerEventType::Move, lastPointer_});
        Redraw::Request();
        break;
      case SDL_FINGERUP:
        if (static_cast<long long>(e.tfinger.fingerId) != finger_) break;
        finger_ = -1;
        lastPointer_ = {e.tfinger.x * drawableWidth_, (1 - e.tfinger.y) * drawableHeight_};
        input.QueueFromSurface({PointerEventType::Up, lastPointer_});
        Redraw::Request();
        break;
      default: break;
    }
  }
  return keepRunning;
}

void SdlPlatform::ToggleFullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  RefreshSize();
  Redraw::Request();
}

double SdlPlatform::Now() const { return std::chrono::duration<double>(SteadyClock::now() - kStart).count(); }

void SdlPlatform::SleepFor(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void SdlPlatform::Raise() {
  if (!window_) return;
  SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
  Redraw::Request();
}

void SdlPlatform::SetIcon(const uint8_t* rgba, int size) {
#ifndef __EMSCRIPTEN__
  if (!window_ || !rgba || size <= 0) return;
  // SDL copies the pixels into the window system's own icon; the surface only lends them.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), size, size, 32, size * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
#else
  (void)rgba, (void)size;
#endif
}

void SdlPlatform::Present() {
  ++ticks_;
  if (!renderer_->LastFrameDrawn()) return;
  SDL_GL_SwapWindow(window_);
  if (keepPresents_) presented_.push_back({ticks_, Now() * 1000});
  if (startupMs_ < 0) {
    startupMs_ = ProcessAgeSeconds() * 1000;
    // Printed directly: the game may have switched the engine's log off by now.
    if (showStartup_) std::fprintf(stderr, "%s: first frame on screen %.0f ms after start\n", appName_.c_str(), startupMs_);
#ifdef __EMSCRIPTEN__
    EM_ASM({ if (Module['onFirstFrame']) Module['onFirstFrame']($0); }, startupMs_);
#endif
  }
}

}  // namespace ff
