#pragma once
#include <bitset>
#include <cstdint>
#include <vector>

#include "core/Math.h"

namespace ff {

enum class PointerEventType : uint8_t { Down, Move, Up, Scroll };

// One raw pointer event from the platform: the first touch on a touch screen, the left
// mouse button on desktop. Positions are pixels, origin bottom-left. A mouse wheel turn
// is a Scroll at the mouse's position, `scroll` in wheel notches (y > 0: away from the
// player, which moves a list's content down to show what lies above); it presses nothing.
struct PointerEvent {
  PointerEventType type;
  Vec2 position;
  Vec2 scroll{0};
};

// The keys the game reads on desktop (letters, digits, and a few named keys). A platform
// maps its own key codes onto these and drops the rest.
enum class KeyCode : uint8_t {
  Unknown,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Escape, Enter, Space, Backspace, Tab, Left, Right, Up, Down,
  LeftCtrl, RightCtrl, LeftShift, RightShift, LeftAlt, RightAlt,
  Count
};

// One key going down or up. Auto-repeat is not an event: a platform drops its repeats.
struct KeyEvent {
  KeyCode key;
  bool down;
};

// The primary pointer and the keyboard as the game reads them each frame.
class Input {
 public:
  bool PointerDownThisFrame() const { return downThisFrame_; }
  bool PointerUpThisFrame() const { return upThisFrame_; }
  bool PointerHeld() const { return held_; }
  Vec2 PointerPosition() const { return position_; }
  // Events of this frame in arrival order (for the UI event system).
  const std::vector<PointerEvent>& FrameEvents() const { return frameEvents_; }

  // A key pressed in this frame (also when it was released again in the same frame).
  bool KeyDownThisFrame(KeyCode k) const { return keyDown_[Index(k)]; }
  bool KeyHeld(KeyCode k) const { return keyHeld_[Index(k)]; }
  bool CtrlHeld() const { return KeyHeld(KeyCode::LeftCtrl) || KeyHeld(KeyCode::RightCtrl); }

  // Events in the game's screen's pixels (scripted players, the headless platform).
  void Queue(const PointerEvent& e) { queued_.push_back(e); }
  // A window's events, in pixels of its whole surface; BeginFrame moves them to the
  // game's screen (see Screen), whose corner lies at `origin` on the surface.
  void QueueFromSurface(const PointerEvent& e) { queuedSurface_.push_back(e); }
  void Queue(const KeyEvent& e) { queuedKeys_.push_back(e); }
  // Releases every held key (the window lost focus and will not report the releases).
  void ReleaseAllKeys() { queuedKeys_.push_back({KeyCode::Unknown, false}); }
  void BeginFrame(Vec2 origin = Vec2(0));

 private:
  static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
  static size_t Index(KeyCode k) { return static_cast<size_t>(k) < kKeys ? static_cast<size_t>(k) : 0; }

  std::vector<PointerEvent> queued_;
  std::vector<PointerEvent> queuedSurface_;
  std::vector<PointerEvent> frameEvents_;
  std::vector<KeyEvent> queuedKeys_;
  std::bitset<kKeys> keyDown_;
  std::bitset<kKeys> keyHeld_;
  bool downThisFrame_ = false;
  bool upThisFrame_ = false;
  bool held_ = false;
  Vec2 position_{0};
};

}  // namespace ff
