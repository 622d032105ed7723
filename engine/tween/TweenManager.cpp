#include "tween/TweenManager.h"

#include <algorithm>
#include <limits>

#include "platform/App.h"
#include "tween/TweenSlots.h"

// TweenManager: the frame. The other parts are in TweenPool, TweenBuilders,
// TweenProperties, TweenTimeline, TweenStopping and TweenHandleCalls.
namespace ff {
using namespace tween_slots;

TweenManager::TweenManager() { static_assert(sizeof(Hot) == 64, "the frame loop reads one cache line per tween"); }
TweenManager::~TweenManager() = default;

void TweenManager::Advance(uint32_t i) {
  Hot& h = H(i);
  if (!(h.flags & kStarted)) {
    h.flags |= kStarted;
    if (!(h.flags & kCaptured)) Capture(i);
    if (Cold& c = C(i); c.onStart) {
      c.onStart();
      if (h.state != kAlive) return;
    }
  }
  const float played = std::max(0.0f, h.time);
  const float total = h.loops < 0 ? std::numeric_limits<float>::infinity()
                                  : (h.kind == kSequence ? C(i).seqDuration : h.duration) * static_cast<float>(h.loops);
  const bool done = played >= total - kEps;
  int loop;
  float ratio;
  Locate(i, played, false, loop, ratio);
  if (h.kind == kValue)
    RenderValue(h, S(i), loop, ratio);  // the common case, kept out of Render's big frame
  else
    Render(i, loop, ratio);
  if (h.state != kAlive) return;
  if (h.flags & kHasUpdate) {
    C(i).onUpdate();
    if (h.state != kAlive) return;
  }
  if (done) {
    MarkDead(i);
    if (Cold& c = C(i); c.onComplete) c.onComplete();
  }
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  {
    TweenPassGuard pass(passDepth_);
    // Tweens started by callbacks during this pass land past `n` and wait for the next.
    const size_t n = active_.size();
    for (size_t k = 0; k < n; ++k) {
      const uint32_t i = active_[k];
      Hot& h = H(i);
      // Running value tweens mid-way, with no callback due this frame: played by their
      // setter type's run player, which stops at the first tween it does not take.
      if (h.kind == kValue && (h.flags & kStarted)) {
        if (const ValueRun run = C(i).run) {
          const size_t next = run(*this, k, n, deltaTime, unscaledDeltaTime);
          if (next > k) {
            k = next - 1;
            continue;
          }
        }
      }
      if (h.state != kAlive || (h.flags & kNested)) continue;
      if (TargetGone(i)) {
        MarkDead(i);
        continue;
      }
      h.time += (h.flags & kUnscaled) ? unscaledDeltaTime : deltaTime;
      if (h.time < -kEps) continue;  // still in its delay
      Advance(i);
    }
  }
  if (passDepth_ == 0 && sweepPending_) Sweep();
}

TweenManager& Tweens() { return App::Current().Tweens(); }

}  // namespace ff
