#pragma once
#include <utility>

#include "tween/Tween.h"
#include "tween/TweenHandle.h"

namespace ff {

// Handle of a sequence: a timeline of tweens, intervals and callbacks, built in the
// order it plays. The sequence owns what is added to it (add a tween right after
// creating it, before it starts); a nested tween's own delay shifts it on the timeline.
//   Append(t)        t starts where the timeline ends so far (+ t's delay)
//   Join(t)          t starts when the last added entry starts (+ t's delay), so a
//                    delayed joined tween moves the start for the tweens joined after it
//   Insert(at, t)    t starts at `at` (+ t's delay)
// A sequence is Linear unless eased (its ease applies to its whole timeline); its loops
// replay the timeline (Incremental plays like Restart); an endless tween inside a
// sequence plays once.
class Sequence final : public TweenHandle<Sequence> {
 public:
  Sequence() = default;

  Sequence& Append(const TweenRef& tween);
  Sequence& Join(const TweenRef& tween);
  Sequence& Insert(float atSeconds, const TweenRef& tween);
  Sequence& AppendInterval(float seconds);
  // Pushes everything added so far later by `seconds`.
  Sequence& PrependInterval(float seconds);
  template <class F>
  Sequence& AppendCallback(F&& f) {
    return DoAddCallback(-1, TweenCallback(std::forward<F>(f))), *this;
  }
  template <class F>
  Sequence& InsertCallback(float atSeconds, F&& f) {
    return DoAddCallback(atSeconds < 0 ? 0 : atSeconds, TweenCallback(std::forward<F>(f))), *this;
  }

  operator Tween() const { return Tween(manager_, index_, generation_); }

 private:
  friend class TweenManager;
  Sequence(TweenManager* manager, uint32_t index, uint32_t generation) : TweenHandle(manager, index, generation) {}
  void DoAddCallback(float atSeconds, TweenCallback&& callback);
};

}  // namespace ff
