/*
 * Carries out calls made on handles by resolving each to its slot and reading or writing the
 * records there. A handle that no longer resolves yields 0 or false, or leaves everything as it
 * was. Calls that can run callbacks, getters or setters raise passDepth_ meanwhile, so no slot is
 * recycled under them. The outermost such call then does any sweep that is due.
 */
#include "tween/TweenManager.h"

#include "tween/TweenSlots.h"

// TweenManager: what Tween and Sequence handles call, each ignoring an inert handle.
namespace ff {
using namespace tween_slots;

// False during the delay, since kStarted is set only when the tween first advances.
bool TweenManager::HandlePlaying(const TweenRef& ref) const {
  const Hot* h = Resolve(ref);
  return h && (h->flags & kStarted);
}

void TweenManager::HandleKill(const TweenRef& ref, bool complete) {
  if (!Resolve(ref)) return;
  {
    TweenPassGuard pass(passDepth_);
    KillSlot(ref.index_, complete);
  }
  // Called from a callback inside Update, the depth is still above 0 here, and the sweep is left
  // to Update.
  if (passDepth_ == 0 && sweepPending_) Sweep();
}

float TweenManager::HandleDuration(const TweenRef& ref, bool includeLoops) {
  const Hot* h = Resolve(ref);
  if (!h) return 0;
  if (includeLoops) return TotalDuration(ref.index_, h->flags & kNested);
  if (h->kind != kSequence) return h->duration;
  // A sequence's length comes from its entries, so it is laid out now if it has not been captured
  // yet.
  if (!(h->flags & kCaptured)) Layout(ref.index_);
  return C(ref.index_).seqDuration;
}

float TweenManager::HandleDelay(const TweenRef& ref) const {
  const Hot* h = Resolve(ref);
  return h ? h->delay : 0;
}

float TweenManager::HandleElapsed(const TweenRef& ref) const {
  const Hot* h = Resolve(ref);
  // Time is negative while the delay runs, which reads as 0 elapsed.
  return h ? std::max(0.0f, h->time) : 0;
}

void TweenManager::HandleSetDelay(const TweenRef& ref, float seconds) {
  if (Hot* h = Resolve(ref)) {
    const float delay = std::max(0.0f, seconds);
    // Shifts the clock by the change in delay, keeping what has already passed. From time 0, a
    // delay of 2 gives -2; changing it to 0.5 gives -2 + 2 - 0.5 = -0.5.
    h->time += h->delay - delay;
    h->delay = delay;
  }
}

void TweenManager::HandleSetEase(const TweenRef& ref, Ease ease) {
  if (Hot* h = Resolve(ref)) h->ease = ease;
}

void TweenManager::HandleSetLoops(const TweenRef& ref, int loops, LoopType type) {
  if (Hot* h = Resolve(ref)) {
    // -5 becomes -1 (endless), 0 becomes 1, and 3 stays 3.
    h->loops = loops < 0 ? -1 : std::max(1, loops);
    h->loopType = type;
    // Value runs compare the time played with `end`, which depends on the loop count.
    SetEnd(*h);
  }
}

void TweenManager::HandleSetId(const TweenRef& ref, std::string_view id) {
  if (Resolve(ref)) M(ref.index_).id = InternId(id);
}

void TweenManager::HandleSetTarget(const TweenRef& ref, Object* target) {
  Hot* h = Resolve(ref);
  // A node tween's target is its node.
  if (!h || (h->kind != kValue && h->kind != kSequence && h->kind != kCallback)) return;
  M(ref.index_).target = Weak<Object>(target);
  // With the flag left on, an empty target would look like a destroyed one and stop the tween.
  if (target)
    h->flags |= kHasTarget;
  else
    h->flags &= ~kHasTarget;
}

void TweenManager::HandleSetFlag(const TweenRef& ref, HandleFlag flag, bool on) {
  Hot* h = Resolve(ref);
  if (!h) return;
  const uint16_t bit = flag == HandleFlag::Relative ? kRelative : kUnscaled;
  if (on)
    h->flags |= bit;
  else
    h->flags &= ~bit;
}

void TweenManager::HandleFrom(const TweenRef& ref) {
  Hot* h = Resolve(ref);
  // Once captured, the ends are settled, so From comes too late. The kinds listed have no single
  // end value to play from.
  if (!h || (h->flags & kCaptured) || h->kind == kSequence || h->kind == kCallback || h->kind == kPath ||
      h->kind == kLocalPath || h->kind == kPunchScale || h->kind == kPunchPosition || h->kind == kPunchRotation)
    return;
  if (TargetGone(ref.index_)) return;
  // Set ahead of Capture, so it is in place when the ends are worked out.
  h->flags |= kFrom;
  {
    TweenPassGuard pass(passDepth_);  // the getter and setter run here: keep their slot
    Capture(ref.index_);
    Render(ref.index_, 0, 0);  // show the start value at once, even during a delay
  }
  if (passDepth_ == 0 && sweepPending_) Sweep();
}

void TweenManager::HandleSetCallback(const TweenRef& ref, int kind, TweenCallback&& callback) {
  if (!Resolve(ref)) return;
  Cold& c = C(ref.index_);
  (kind == 0 ? c.onComplete : kind == 1 ? c.onUpdate : c.onStart) = std::move(callback);
  Hot& h = H(ref.index_);
  // Advance calls onUpdate on the strength of this flag alone, so it must follow the callback:
  // setting an empty one clears it.
  if (kind == 1) h.flags = c.onUpdate ? (h.flags | kHasUpdate) : (h.flags & ~kHasUpdate);
}

void TweenManager::HandleAddToSequence(const TweenRef& seq, SequenceOp op, float at, const TweenRef& tween) {
  const Hot* s = Resolve(seq);
  if (!s || s->kind != kSequence) return;
  if (op == SequenceOp::Interval || op == SequenceOp::Prepend) {
    if (s->flags & kStarted) return;
    // These entries hold only a length and no tween, hence kNone. The cast relies on SequenceOp
    // and Op listing their first five values in the same order.
    C(seq.index_).entries.push_back(Entry{static_cast<uint8_t>(op), kIdle, kNone, std::max(0.0f, at), 0, 0});
    return;
  }
  AddToSequence(seq.index_, static_cast<int>(op), std::max(0.0f, at), tween);
}

void TweenManager::HandleAddCallback(const TweenRef& seq, float at, TweenCallback&& callback) {
  const Hot* s = Resolve(seq);
  // Unlike the times above, `at` is not clamped, because a negative one asks for appending.
  if (s && s->kind == kSequence) AddCallbackToSequence(seq.index_, at, std::move(callback));
}

}  // namespace ff
