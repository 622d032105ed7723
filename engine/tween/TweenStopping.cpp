/*
 * Stops tweens by id, by target or all at once, and answers which are still running. The Kill
 * calls walk active_ under a pass guard and hand matching slots to KillSlot, which may first
 * render the end value, then marks the slot dead. Dead slots stay in active_ until Sweep, and
 * children stay there until then too, so the walks test both kAlive and kNested.
 */
#include "tween/TweenManager.h"

#include "tween/TweenSlots.h"

// TweenManager: stopping tweens (with or without completing them) and asking what runs.
namespace ff {
using namespace tween_slots;

void TweenManager::MarkDead(uint32_t i) {
  Hot& h = H(i);
  if (h.state != kAlive) return;
  h.state = kDead;
  ++M(i).generation;  // every handle to it is inert from now on
  sweepPending_ = true;
  if (h.kind == kSequence)
    for (const Entry& e : C(i).entries)
      if (HasChild(e.op)) MarkDead(e.child);
}

void TweenManager::KillSlot(uint32_t i, bool complete) {
  Hot& h = H(i);
  if (h.state != kAlive) return;
  if (!complete || TargetGone(i)) {
    MarkDead(i);
    return;
  }
  // A tween that has not started yet is captured first, since Render needs its start and end
  // values.
  h.flags |= kStarted;
  if (!(h.flags & kCaptured)) Capture(i);
  const bool nested = h.flags & kNested;
  int loop = 0;
  float ratio = 1;
  if (h.loops < 0 && !nested) {
    // With duration 2 and time 5, Locate gives loop 2 at ratio 0.5; the ratio then becomes 1.
    Locate(i, std::max(0.0f, h.time), false, loop, ratio);  // endless: end of this loop
    ratio = 1;
  } else {
    // Three loops end in loop 2; an endless child counts as one loop and ends in loop 0.
    loop = std::max(1, h.loops) - 1;
  }
  if (h.kind == kSequence && loop != C(i).lastLoop && h.loopType != LoopType::Yoyo) {
    // Skipping loops of a restart sequence: the last one is played through from its start.
    C(i).lastLoop = loop;
    // With lastLoop already moved on, RenderSequence does not play out the old loop first; idle
    // entries make each child start again.
    for (Entry& e : C(i).entries) e.run = kIdle;
    C(i).lastTime = 0;
  }
  Render(i, loop, ratio);
  // Rendering a sequence runs its children's callbacks, which may have killed this tween; its
  // completion callback is then skipped.
  if (h.state != kAlive) return;
  // Dead before the callback runs, so a Kill from inside it finds nothing to do and cannot
  // complete the tween twice.
  MarkDead(i);
  if (Cold& c = C(i); c.onComplete) c.onComplete();
}

void TweenManager::Kill(std::string_view id, bool complete) {
  const uint32_t key = FindId(id);
  // Key 0 is also what tweens without an id carry, so going on would match those.
  if (!key) return;
  {
    TweenPassGuard pass(passDepth_);
    // The count is fixed up front: tweens that callbacks add during the walk are left running.
    const size_t n = active_.size();
    for (size_t k = 0; k < n; ++k) {
      const uint32_t i = active_[k];
      const Hot& h = H(i);
      if (h.state == kAlive && !(h.flags & kNested) && M(i).id == key) KillSlot(i, complete);
    }
  }
  // The guard's scope has closed, so a depth of 0 means no outer pass is running; otherwise the
  // sweep is left for later.
  if (passDepth_ == 0 && sweepPending_) Sweep();
}

void TweenManager::KillTarget(const Object* target, bool complete) {
  if (!target) return;
  {
    TweenPassGuard pass(passDepth_);
    const size_t n = active_.size();
    for (size_t k = 0; k < n; ++k) {
      const uint32_t i = active_[k];
      const Hot& h = H(i);
      if (h.state == kAlive && !(h.flags & kNested) && M(i).target.Get() == target) KillSlot(i, complete);
    }
  }
  if (passDepth_ == 0 && sweepPending_) Sweep();
}

void TweenManager::KillAll(bool complete) {
  {
    TweenPassGuard pass(passDepth_);
    const size_t n = active_.size();
    for (size_t k = 0; k < n; ++k) {
      const uint32_t i = active_[k];
      const Hot& h = H(i);
      if (h.state == kAlive && !(h.flags & kNested)) KillSlot(i, complete);
    }
  }
  if (passDepth_ == 0 && sweepPending_) Sweep();
}

bool TweenManager::IsTweening(std::string_view id) const {
  const uint32_t key = FindId(id);
  if (!key) return false;
  for (uint32_t i : active_) {
    const Hot& h = H(i);
    if (h.state == kAlive && !(h.flags & kNested) && M(i).id == key) return true;
  }
  return false;
}

bool TweenManager::IsTweening(const Object* target) const {
  if (!target) return false;
  for (uint32_t i : active_) {
    const Hot& h = H(i);
    if (h.state == kAlive && !(h.flags & kNested) && M(i).target.Get() == target) return true;
  }
  return false;
}

size_t TweenManager::ActiveCount() const {
  size_t n = 0;
  for (uint32_t i : active_) {
    const Hot& h = H(i);
    if (h.state == kAlive && !(h.flags & kNested)) ++n;
  }
  return n;
}

}  // namespace ff
