#pragma once
#include <cstdint>
#include <string_view>

#include "tween/Ease.h"
#include "tween/InlineFunction.h"
#include "tween/LoopType.h"

namespace ff {

class Object;
class TweenManager;

// Completion, update and start callbacks: kept inline in the tween, never on the heap.
using TweenCallback = InlineFunction<void(), 48>;

// What every tween handle can do. A handle names one pooled tween by index and
// generation: once that tween is killed or finished, the handle is inert (every call is
// ignored, IsActive() is false), even after the slot has been reused.
class TweenRef {
 public:
  TweenRef() = default;

  bool IsActive() const;
  // Active and past its start delay.
  bool IsPlaying() const;
  explicit operator bool() const { return IsActive(); }

  // Stops the tween. With `complete` it first jumps to its end value and runs its
  // completion callback (once); without, the completion callback never runs.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }

  // One loop, or all loops with `includeLoops` (infinity when endless).
  float Duration(bool includeLoops = true) const;
  float Delay() const;
  // Seconds played since the start delay ran out (0 when inactive).
  float Elapsed() const;

  friend bool operator==(const TweenRef&, const TweenRef&) = default;

 protected:
  TweenRef(TweenManager* manager, uint32_t index, uint32_t generation)
      : manager_(manager), index_(index), generation_(generation) {}

  enum class CallbackKind : uint8_t { Complete, Update, Start };
  void DoSetDelay(float seconds) const;
  void DoSetEase(Ease ease) const;
  void DoSetLoops(int loops, LoopType type) const;
  void DoSetId(std::string_view id) const;
  void DoSetTarget(Object* target) const;
  void DoSetRelative(bool relative) const;
  void DoFrom() const;
  void DoSetUpdate(bool unscaled) const;
  void DoSetCallback(CallbackKind kind, TweenCallback&& callback) const;

  friend class TweenManager;
  friend class Sequence;

  TweenManager* manager_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace ff
