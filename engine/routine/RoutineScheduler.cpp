/*
 * Runs coroutines that pause on waits and resumes them from two passes a frame. Start runs a
 * routine to its first wait; after that ResumeTimed serves frame, time and predicate waits, while
 * ResumeEndOfFrame serves end-of-frame ones. Stopping or finishing leads to Finish, which destroys
 * the coroutine and marks its state done, yet the state stays in the list until Compact moves it
 * to the free list after a pass. States are held by pointer, so references to them survive the
 * list growing while a routine runs.
 */
#include "routine/RoutineScheduler.h"

#include <algorithm>

#include "core/Clock.h"
#include "scene/Component.h"

namespace ff {
namespace {
// Waits end a hair early so that accumulated 1/30 s steps reach 0.2 s in exactly 6 frames.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  for (auto& s : states_)
    if (s->root) s->root.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.Valid() || routine.Done()) return {};
  std::unique_ptr<RoutineState> s;
  if (!free_.empty()) {
    s = std::move(free_.back());
    free_.pop_back();
    *s = RoutineState{};
  } else {
    s = std::make_unique<RoutineState>();
  }
  s->id = nextId_++;
  s->scheduler = this;
  s->owner = owner;
  // Tells a free routine from one whose owner has died, since the weak pointer reads null in both
  // cases.
  s->hasOwner = owner != nullptr;
  s->root = routine.Release();
  s->root.promise().state = s.get();
  s->current = s->root;
  RoutineState* raw = s.get();
  states_.push_back(std::move(s));
  // A routine that ends within this first Resume still yields a handle, but Find skips done
  // states, so IsRunning is false for it.
  const RoutineHandle handle{raw->id};
  Resume(*raw);
  return handle;
}

RoutineState* RoutineScheduler::Find(uint64_t id) const {
  if (id == 0) return nullptr;
  for (auto& s : states_)
    if (s->id == id && !s->done) return s.get();
  return nullptr;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  RoutineState* s = Find(handle.id);
  if (!s) return;
  // A routine that stops itself is still on the call stack, so only the flag is set here and
  // Resume destroys it once control comes back.
  s->stopped = true;
  if (!s->running) Finish(*s);
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (auto& s : states_) {
    if (s->done || !s->hasOwner) continue;
    Component* o = s->owner.Get();
    if (o == owner || (o == nullptr && owner == nullptr)) {
      s->stopped = true;
      if (!s->running) Finish(*s);
    }
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const { return Find(handle.id) != nullptr; }

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(std::count_if(states_.begin(), states_.end(), [](auto& s) { return !s->done; }));
}

void RoutineScheduler::Resume(RoutineState& s) {
  s.running = true;
  // Cleared before resuming, so a routine that suspends without recording a new wait is picked up
  // by neither pass.
  s.wait.kind = WaitKind::None;
  s.current.resume();
  s.running = false;
  if (s.stopped || s.root.done()) Finish(s);
}

void RoutineScheduler::Finish(RoutineState& s) {
  if (s.done) return;
  // Set before the coroutine is destroyed, so a destructor in it that stops this routine again
  // finds it done.
  s.done = true;
  // Destroying the root frame destroys the nested routines it owns.
  if (s.root) s.root.destroy();
  s.root = {};
  s.current = {};
  s.wait.predicate = nullptr;
  needsCompact_ = true;
}

void RoutineScheduler::ResumeTimed() {
  const int64_t frame = clock_.FrameCount();
  ++iterating_;
  // Routines started while this runs are appended and wait for a later frame.
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState& s = *states_[i];
    if (s.done || s.running) continue;
    if (s.hasOwner && !s.owner) {  // owner destroyed
      Finish(s);
      continue;
    }
    if (s.wait.afterFrame >= frame) continue;
    bool ready = false;
    switch (s.wait.kind) {
      case WaitKind::Frame: ready = true; break;
      case WaitKind::Seconds: ready = clock_.Time() + kTimeEpsilon >= s.wait.until; break;
      case WaitKind::RealSeconds: ready = clock_.RealTime() + kTimeEpsilon >= s.wait.until; break;
      case WaitKind::Until:
        // Marked running while the predicate runs, so a predicate that stops its own
        // routine does not destroy itself mid-call; the stop takes effect right after.
        s.running = true;
        ready = s.wait.predicate && s.wait.predicate();
        s.running = false;
        if (s.stopped) {
          Finish(s);
          continue;
        }
        break;
      case WaitKind::EndOfFrame:
      case WaitKind::None: break;
    }
    if (ready) Resume(s);
  }
  --iterating_;
  Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
  const int64_t frame = clock_.FrameCount();
  inEndOfFrame_ = true;
  ++iterating_;
  const size_t n = states_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState& s = *states_[i];
    if (s.done || s.running || s.wait.kind != WaitKind::EndOfFrame || s.wait.afterFrame >= frame) continue;
    if (s.hasOwner && !s.owner) {
      Finish(s);
      continue;
    }
    Resume(s);
  }
  --iterating_;
  inEndOfFrame_ = false;
  Compact();
}

void RoutineScheduler::Compact() {
  // Erasing during a pass would shift the indices it walks. The stable partition below keeps start
  // order, which is also the order of resumption.
  if (!needsCompact_ || iterating_ > 0) return;
  needsCompact_ = false;
  auto it = std::stable_partition(states_.begin(), states_.end(), [](auto& s) { return !s->done; });
  for (auto j = it; j != states_.end(); ++j) free_.push_back(std::move(*j));
  states_.erase(it, states_.end());
}

}  // namespace ff
