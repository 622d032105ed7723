#pragma once
#include <cstdint>
#include <vector>

#include "core/Math.h"

namespace ff {

enum class PointerEventType : uint8_t { Down, Move, Up };

// One raw pointer event from the platform: the first touch on a touch screen, the left
// mouse button on desktop. Positions are pixels, origin bottom-left.
struct PointerEvent {
  PointerEventType type;
  Vec2 position;
};

// The primary pointer as the game reads it each frame.
class Input {
 public:
  bool PointerDownThisFrame() const { return downThisFrame_; }
  bool PointerUpThisFrame() const { return upThisFrame_; }
  bool PointerHeld() const { return held_; }
  Vec2 PointerPosition() const { return position_; }
  // Events of this frame in arrival order (for the UI event system).
  const std::vector<PointerEvent>& FrameEvents() const { return frameEvents_; }

  // Platforms queue raw events as they arrive; BeginFrame folds them into this frame.
  void Queue(const PointerEvent& e) { queued_.push_back(e); }
  void BeginFrame();

 private:
  std::vector<PointerEvent> queued_;
  std::vector<PointerEvent> frameEvents_;
  bool downThisFrame_ = false;
  bool upThisFrame_ = false;
  bool held_ = false;
  Vec2 position_{0};
};

}  // namespace ff
