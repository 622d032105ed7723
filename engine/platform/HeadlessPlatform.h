#pragma once
#include <vector>

#include "core/Math.h"
#include "input/Input.h"
#include "platform/Platform.h"
#include "render/Renderer.h"

namespace ff {

// No window: a null renderer, a virtual clock that advances 1/30 s per frame, and a
// scripted pointer and keys. Scripted events are delivered at the next frame's input poll.
// While one exists, SIGTERM and SIGINT end the frame loop as closing the window does.
class HeadlessPlatform : public Platform {
 public:
  HeadlessPlatform(int width = 1080, int height = 1920, float dpi = 440);
  ~HeadlessPlatform() override;
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  bool PollEvents(Input& input) override;
  bool Headless() const override { return true; }
  int ScreenWidth() const override { return width_; }
  int ScreenHeight() const override { return height_; }
  float Dpi() const override { return dpi_; }
  double Now() const override { return now_; }
  void SleepFor(double seconds) override { now_ += seconds; }
  Renderer& GetRenderer() override { return renderer_; }

  void SetScreenSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  // Scripted pointer, in screen pixels with the origin bottom-left.
  void PointerDown(Vec2 p) { script_.push_back({PointerEventType::Down, p}); }
  void PointerMove(Vec2 p) { script_.push_back({PointerEventType::Move, p}); }
  void PointerUp(Vec2 p) { script_.push_back({PointerEventType::Up, p}); }
  void Wheel(Vec2 p, float notches) { script_.push_back({PointerEventType::Scroll, p, {0, notches}}); }
  // Scripted keys; KeyPress is a down and an up delivered in the same frame.
  void KeyDown(KeyCode k) { keys_.push_back({k, true}); }
  void KeyUp(KeyCode k) { keys_.push_back({k, false}); }
  void KeyPress(KeyCode k) {
    KeyDown(k);
    KeyUp(k);
  }
  void RequestQuit() { quit_ = true; }
  bool Visible() const override { return visible_; }
  // Minimises (false) or restores (true) the pretend window.
  void SetVisible(bool visible) { visible_ = visible; }

 private:
  int width_, height_;
  float dpi_;
  double now_ = 0;
  bool quit_ = false;
  bool visible_ = true;
  std::vector<PointerEvent> script_;
  std::vector<KeyEvent> keys_;
  NullRenderer renderer_;
};

}  // namespace ff
