/*
 * Plays sequences: Layout turns the entries into start and end times, and RenderSequence turns a
 * loop and ratio into a time on that timeline. It then drives the children from lastTime to that
 * time, forwards or backwards, and each entry's run state goes from idle through running to done,
 * or back. Children render through Render, so a nested sequence recurses into RenderSequence.
 * Callbacks on the way may kill the sequence, which is why its state is tested again after each
 * step that can run one.
 */
#include "tween/TweenManager.h"

#include "tween/TweenSlots.h"

// TweenManager: sequences: laying out the timeline and playing it forwards and backwards.
namespace ff {
using namespace tween_slots;

void TweenManager::Layout(uint32_t seq) {
  Cold& c = C(seq);
  // end is the timeline's length so far and last the latest entry's start, which a join uses.
  // Append 1 s, then join 2 s with delay 0.5: the first runs 0 to 1, the second 0.5 to 2.5, and
  // the next append begins at 2.5.
  float end = 0, last = 0;
  for (size_t k = 0; k < c.entries.size(); ++k) {
    Entry& e = c.entries[k];
    switch (e.op) {
      case kAppend:
      case kJoin:
      case kInsert: {
        const Hot& ch = H(e.child);
        const float base = e.op == kAppend ? end : e.op == kJoin ? last : e.at;
        e.start = base + ch.delay;
        e.end = e.start + TotalDuration(e.child, true);
        last = e.start;
        end = std::max(end, e.end);
        break;
      }
      case kInterval:
        last = end;
        end += std::max(0.0f, e.at);
        break;
      case kPrepend:
        // Shifts only the entries before this one; later entries are placed from the already
        // shifted end and last.
        for (size_t j = 0; j < k; ++j) {
          c.entries[j].start += e.at;
          c.entries[j].end += e.at;
        }
        end += e.at;
        last += e.at;
        break;
      case kCallbackAppend:
        e.start = e.end = last = end;
        break;
      case kCallbackAt:
        e.start = e.end = last = e.at;
        end = std::max(end, e.at);
        break;
    }
  }
  c.seqDuration = end;
}

float TweenManager::TotalDuration(uint32_t i, bool nested) {
  const Hot& h = H(i);
  float d = h.duration;
  if (h.kind == kSequence) {
    // An uncaptured sequence has no current length yet, so it is laid out here, and its own nested
    // sequences in turn.
    if (!(h.flags & kCaptured)) Layout(i);
    d = C(i).seqDuration;
  }
  // An endless child counts as one loop, as in Locate, or the outer timeline would never end.
  if (h.loops < 0) return nested ? d : std::numeric_limits<float>::infinity();
  return d * static_cast<float>(h.loops);
}

void TweenManager::RenderSequence(uint32_t i, int loop, float ratio) {
  Hot& h = H(i);
  Cold& c = C(i);
  const float d = c.seqDuration;
  if (loop != c.lastLoop) {
    // Finish the loop we were in, in its direction, then turn or restart.
    const bool wasBack = h.loopType == LoopType::Yoyo && (c.lastLoop & 1);
    if (wasBack)
      DriveBackward(i, 0);
    else
      DriveForward(i, d);
    if (h.state != kAlive) return;
    if (h.loopType == LoopType::Yoyo) {
      // A yoyo turns where it stands, so its entries keep their run state; a restart sets them
      // idle to start over from 0.
      c.lastTime = wasBack ? 0 : d;
    } else {
      for (Entry& e : c.entries) e.run = kIdle;
      c.lastTime = 0;
    }
    c.lastLoop = loop;
  }
  const bool back = h.loopType == LoopType::Yoyo && (loop & 1);
  const float t = Evaluate(h.ease, back ? 1 - ratio : ratio) * d;
  // Equal times go forward, so a first render at time 0 still starts the entries placed at 0.
  if (t >= c.lastTime)
    DriveForward(i, t);
  else
    DriveBackward(i, t);
  c.lastTime = t;
}

void TweenManager::StartChild(uint32_t seq, Entry& e) {
  (void)seq;
  e.run = kRunning;
  Hot& ch = H(e.child);
  ch.flags |= kStarted;
  // Values are captured on the first start only; replays reuse them instead of reading the target
  // again.
  if (!(ch.flags & kCaptured)) {
    Capture(e.child);
  } else if (ch.kind == kSequence) {  // replayed by a loop of the outer sequence
    Cold& cc = C(e.child);
    cc.lastLoop = 0;
    cc.lastTime = 0;
    for (Entry& g : cc.entries) g.run = kIdle;
  }
  if (Cold& cc = C(e.child); cc.onStart) cc.onStart();
}

void TweenManager::DriveForward(uint32_t seq, float t) {
  // Stop at every start and end on the way, so that over a long step (a completion, a
  // slow frame) starts and completions still happen in time order.
  const Cold& c = C(seq);
  const Hot& s = H(seq);
  float now = c.lastTime;
  // Going from 0 to 3 with children at 0 to 1 and 1 to 2, the stops are 1, 2 and 3. Each stop lies
  // more than kEps past the previous one, so the loop ends.
  for (;;) {
    float next = t;
    for (const Entry& e : c.entries) {
      if (!HasChild(e.op) || e.run == kDone) continue;
      const float b = e.run == kIdle ? e.start : e.end;
      if (b > now + kEps && b < next - kEps) next = b;
    }
    DriveTo(seq, next);
    if (s.state != kAlive || next >= t) return;
    now = next;
  }
}

void TweenManager::DriveTo(uint32_t seq, float t) {
  Cold& c = C(seq);
  const Hot& s = H(seq);
  // Entries cannot be added once the sequence has started, so `c.entries` is stable.
  for (size_t k = 0; k < c.entries.size(); ++k) {
    Entry& e = c.entries[k];
    if (!HasChild(e.op) || e.run == kDone || t < e.start - kEps) continue;
    Hot& ch = H(e.child);
    if (ch.state != kAlive) continue;
    if (TargetGone(e.child)) {
      MarkDead(e.child);
      continue;
    }
    Cold& cc = C(e.child);
    if (ch.kind == kCallback) {
      // Marked before the callback runs, so the entry already counts as done whatever the callback
      // does.
      e.run = kDone;
      if (cc.onComplete) cc.onComplete();
      if (s.state != kAlive) return;
      continue;
    }
    if (e.run == kIdle) {
      StartChild(seq, e);
      if (s.state != kAlive) return;
      if (ch.state != kAlive) continue;
    }
    int loop;
    float ratio;
    // The entry spans all the child's loops: for duration 2, three loops and start 1, t = 6 means
    // 5 s played, which is loop 2 at ratio 0.5.
    Locate(e.child, std::max(0.0f, std::min(t, e.end) - e.start), true, loop, ratio);
    Render(e.child, loop, ratio);
    if (s.state != kAlive) return;
    if ((ch.flags & kHasUpdate) && ch.state == kAlive) {
      cc.onUpdate();
      if (s.state != kAlive) return;
    }
    if (t >= e.end - kEps) {
      // A finished child stays alive, so a yoyo or a later loop can play it again.
      e.run = kDone;
      if (cc.onComplete && ch.state == kAlive) {
        cc.onComplete();
        if (s.state != kAlive) return;
      }
    }
  }
}

void TweenManager::DriveBackward(uint32_t seq, float t) {
  Cold& c = C(seq);
  const Hot& s = H(seq);
  // Last entry first, so where several write the same property, the earliest one has the final
  // say.
  for (size_t k = c.entries.size(); k-- > 0;) {
    Entry& e = c.entries[k];
    if (!HasChild(e.op) || e.run == kIdle) continue;
    Hot& ch = H(e.child);
    if (ch.kind == kCallback) {
      if (t < e.start - kEps) e.run = kIdle;  // fires again when played forward
      continue;
    }
    if (ch.state != kAlive) continue;
    if (TargetGone(e.child)) {
      MarkDead(e.child);
      continue;
    }
    // Finished entries that the time has not yet come back into keep their end value.
    if (e.run == kDone && t >= e.end - kEps) continue;
    e.run = kRunning;
    int loop;
    float ratio;
    // Time before the entry clamps to 0, which puts the child back at its start value before it
    // goes idle below.
    Locate(e.child, std::clamp(t - e.start, 0.0f, e.end - e.start), true, loop, ratio);
    Render(e.child, loop, ratio);
    if (s.state != kAlive) return;
    if (t <= e.start + kEps) e.run = kIdle;
  }
}

}  // namespace ff
