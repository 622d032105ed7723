#pragma once
#include <utility>

#include "tween/TweenRef.h"

namespace ff {

// The chaining setters shared by Tween and Sequence; each returns the handle's own type
// so `tweens.Move(...).SetEase(...).SetDelay(...).OnComplete(...)` reads as one line.
// Setters act on the tween before it starts; a duration, delay or loop count changed
// after a tween started (or after its sequence started) is not laid out again.
template <class Derived>
class TweenHandle : public TweenRef {
 public:
  TweenHandle() = default;

  Derived& SetDelay(float seconds) { return DoSetDelay(seconds), Self(); }
  Derived& SetEase(Ease ease) { return DoSetEase(ease), Self(); }
  // n loops (-1: endless; 0 or 1: once).
  Derived& SetLoops(int loops, LoopType type = LoopType::Restart) { return DoSetLoops(loops, type), Self(); }
  Derived& SetId(std::string_view id) { return DoSetId(id), Self(); }
  // The tween is stopped silently when `target` is destroyed, and found by KillTarget
  // and IsTweening. For value tweens and sequences; a node tween's target is its node.
  Derived& SetTarget(Object* target) { return DoSetTarget(target), Self(); }
  // The end value is an offset from the value at the start ("by" instead of "to").
  Derived& SetRelative(bool relative = true) { return DoSetRelative(relative), Self(); }
  // Plays from the given value to the current one; jumps to the given value at once.
  Derived& From() { return DoFrom(), Self(); }
  // Advance on real time (unscaled), e.g. while the game is paused.
  Derived& SetUpdate(bool unscaled) { return DoSetUpdate(unscaled), Self(); }

  template <class F>
  Derived& OnComplete(F&& f) {
    return DoSetCallback(CallbackKind::Complete, TweenCallback(std::forward<F>(f))), Self();
  }
  template <class F>
  Derived& OnUpdate(F&& f) {
    return DoSetCallback(CallbackKind::Update, TweenCallback(std::forward<F>(f))), Self();
  }
  template <class F>
  Derived& OnStart(F&& f) {
    return DoSetCallback(CallbackKind::Start, TweenCallback(std::forward<F>(f))), Self();
  }

 protected:
  TweenHandle(TweenManager* manager, uint32_t index, uint32_t generation) : TweenRef(manager, index, generation) {}

 private:
  Derived& Self() { return static_cast<Derived&>(*this); }
};

}  // namespace ff
