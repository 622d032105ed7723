#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Math.h"
#include "scene/Component.h"

namespace ff {
class Image;
class Node;
}  // namespace ff
class GameManager;
class UITouch;

// The sliding behaviour shared by the two panels that cover the board (food collection
// from the right, settings from the left): the slide-in with its bounce, the panel that
// follows the finger towards its side once past 50 pixels, the throw-out past 150, the
// spring back when let go earlier, and the fade of the backdrop. The board lock is held
// from the slide-in to the end of the close.
//
// Pointer distances are screen pixels; the panel moves in its parent's units, so every
// pixel figure is divided by the parent's scale (the canvas is 1080 units wide on any
// screen), and the panel follows the finger exactly and leaves the screen whole.
//
// Two guards keep a close from starting twice or being undone by a late spring back:
// with `touches` empty the panel guards itself (`enableDrag`, allowed once the first half
// of the slide-in is over, off during a spring back and once a close began: the food
// page); with touch panels it switches them interactable on open and off when a close
// begins, and its spring back is unguarded (the settings page).
class SlidePanel : public ff::Component {
 public:
  ff::Node* boardRoot = nullptr;  // the panel that slides; local x 0 is its rest
  ff::Image* bg = nullptr;        // full-screen backdrop; only its alpha animates
  ff::Node* content = nullptr;    // the page's visible root
  ff::Vec3 touchDownPosition{0};  // pointer in screen pixels when the slide began
  int side = 1;                   // +1 enters from and leaves to the right, -1 the left
  std::vector<UITouch*> touches;
  bool enableDrag = false;
  // Every tween of the panel carries this id; it is stopped when the page has closed.
  std::string tweenId = "slidePanel";
  // The page's own work once the close fade is over (after content and lock).
  std::function<void()> onClosed;

  static constexpr float kThreshold = 50;  // pixels before the panel follows
  static constexpr float kThrowOut = 150;  // pixels past which it is thrown out
  static constexpr float kBackdropAlpha = 0.75f;

  bool IsOpen() const;
  // Slides the page in (does nothing when it is open already).
  void SlideIn();
  // Bound to a touch panel's relays: drag begins, moves, ends; and the immediate close.
  void OnCloseBeginSlide();
  void OnCloseSlide();
  void OnCloseEndSlide();
  void OnPanelCloseEndSlide();
  // Throws the panel out and closes the page when the fade is over.
  void CloseBySlide();
  // Closes at once, as the end of the close fade does: content hidden, lock given back.
  void CloseNow();
  // Wires a touch panel's three drag relays to the handlers above.
  void BindSlideRelays(UITouch& touch);

 private:
  bool Guarded() const;
  void SetTouchesInteractable(bool on);
  float PixelsToUnits(float pixels) const;
  float ScreenWidthUnits(float extraPixels) const;

  // The board whose lock the open page holds.
  ff::Weak<GameManager> lockHolder_;
};
