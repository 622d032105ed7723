/*
 * Turns the events queued since the last frame into this frame's pointer and key state, finding
 * presses and releases by comparing each event with the held state carried over between frames.
 */
#include "input/Input.h"

namespace ff {

void Input::BeginFrame(Vec2 origin) {
  downThisFrame_ = upThisFrame_ = false;
  frameEvents_.clear();
  frameEvents_.swap(queued_);
  for (PointerEvent e : queuedSurface_) {
    e.position -= origin;
    frameEvents_.push_back(e);
  }
  queuedSurface_.clear();
  for (const PointerEvent& e : frameEvents_) {
    if (e.type == PointerEventType::Scroll) continue;  // the wheel neither moves nor presses the pointer
    position_ = e.position;
    switch (e.type) {
      case PointerEventType::Down:
        if (!held_) downThisFrame_ = true;
        held_ = true;
        break;
      case PointerEventType::Up:
        if (held_) upThisFrame_ = true;
        held_ = false;
        break;
      case PointerEventType::Move:
      case PointerEventType::Scroll: break;
    }
  }

  keyDown_.reset();
  for (const KeyEvent& e : queuedKeys_) {
    if (e.key == KeyCode::Unknown) {
      // ReleaseAllKeys queues this marker, so it takes its turn in order: keys pressed after it in
      // the queue stay held.
      if (!e.down) keyHeld_.reset();
      continue;
    }
    const size_t i = Index(e.key);
    if (e.down && !keyHeld_[i]) keyDown_[i] = true;
    keyHeld_[i] = e.down;
  }
  queuedKeys_.clear();
}

}  // namespace ff
