#pragma once
#include <cstdint>
#include <memory>

#include "platform/AppOptions.h"
#include "render/Screen.h"

namespace ff {

class Input;
class Renderer;

// What the frame loop needs from a platform: events, the screen, a clock, a renderer.
class Platform {
 public:
  virtual ~Platform() = default;
  // Moves this frame's window and pointer events into `input`; false when the user
  // asked to quit.
  virtual bool PollEvents(Input& input) = 0;
  // Headless platforms run exact frames as fast as possible and never sleep.
  virtual bool Headless() const = 0;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  virtual float Dpi() const = 0;
  // Margins of the screen the game keeps clear (a phone's notch), in pixels.
  virtual Insets SafeArea() const { return {}; }
  // Monotonic seconds.
  virtual double Now() const = 0;
  virtual void SleepFor(double seconds) = 0;
  virtual Renderer& GetRenderer() = 0;
  // Shows the rendered frame (swap buffers); nothing on headless.
  virtual void Present() {}
  // False while the window is minimised or hidden (the app is in the background).
  virtual bool Visible() const { return true; }
  // Brings the window to the front (restored if minimised); nothing on headless.
  virtual void Raise() {}
  // The window's icon: `size` x `size` pixels of 8-bit RGBA, rows from the top. Nothing
  // on headless, nor in the page (its icons are the manifest's).
  virtual void SetIcon(const uint8_t* rgba, int size) { (void)rgba, (void)size; }
};

}  // namespace ff
