/*
 * Ties coroutine suspension to the state a scheduler works from. Each wait type turns itself into
 * a WaitRequest, and detail::Suspend stores it with the handle to resume. Nested routines share
 * one RoutineState, whose `current` moves to the child when it is awaited and back to the parent
 * when it ends.
 */
#include "routine/Routine.h"

#include <exception>

#include "core/Clock.h"
#include "core/Log.h"
#include "routine/RoutineScheduler.h"

namespace ff {

// Returning the parent's handle resumes it directly, without nesting another resume call on the
// stack.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    if (p.state) p.state->current = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

// Rethrows to learn the type, then swallows it: the routine still reaches its final suspend, so an
// awaiting parent continues as after a normal end.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("routine ended by an exception: {}", e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
  auto& cp = child.promise();
  // Must be set before the child runs, because its own waits look the state up in its promise.
  cp.state = parent.promise().state;
  cp.continuation = parent;
  if (cp.state) cp.state->current = child;
  return child;
}

namespace detail {
void Suspend(std::coroutine_handle<Routine::promise_type> h, WaitRequest request) {
  RoutineState* s = h.promise().state;
  if (!s) return;  // a routine never started: it stays suspended until destroyed
  s->current = h;
  s->wait = std::move(request);
}
}  // namespace detail

namespace {
const Clock* ClockOf(Routine::Handle h) {
  RoutineState* s = h.promise().state;
  return s && s->scheduler ? &s->scheduler->GetClock() : nullptr;
}

// A wait of `kind` asked for now: it can end at the earliest in the next frame.
WaitRequest Request(Routine::Handle h, WaitKind kind) {
  WaitRequest r;
  r.kind = kind;
  if (const Clock* c = ClockOf(h)) r.afterFrame = c->FrameCount();
  return r;
}
}  // namespace

void WaitSeconds::await_suspend(Routine::Handle h) const {
  WaitRequest r = Request(h, WaitKind::Seconds);
  const Clock* c = ClockOf(h);
  r.until = (c ? c->Time() : 0) + seconds;
  detail::Suspend(h, std::move(r));
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
  WaitRequest r = Request(h, WaitKind::RealSeconds);
  const Clock* c = ClockOf(h);
  r.until = (c ? c->RealTime() : 0) + seconds;
  detail::Suspend(h, std::move(r));
}

void WaitFrame::await_suspend(Routine::Handle h) const { detail::Suspend(h, Request(h, WaitKind::Frame)); }

void WaitEndOfFrame::await_suspend(Routine::Handle h) const {
  WaitRequest r = Request(h, WaitKind::EndOfFrame);
  // Asked for during the end-of-frame step itself, it means the next frame's end.
  RoutineState* s = h.promise().state;
  // Asked for during frame 7, afterFrame becomes 6 and this frame's end qualifies; inside the end
  // step it stays 7, meaning frame 8.
  if (!(s && s->scheduler && s->scheduler->InEndOfFrame())) r.afterFrame -= 1;
  detail::Suspend(h, std::move(r));
}

// Reached only after await_ready found the predicate false. The request takes a copy of it.
void WaitUntil::await_suspend(Routine::Handle h) const {
  WaitRequest r = Request(h, WaitKind::Until);
  r.predicate = predicate;
  detail::Suspend(h, std::move(r));
}

}  // namespace ff
