#pragma once
#include <deque>
#include <functional>
#include <mutex>

#include "routine/Routine.h"
#include "scene/Component.h"

namespace ff {

// Moves work from any thread onto the main thread. Enqueued work runs at the next
// frame's dispatcher step, in first-in first-out order; a delayed entry starts a routine
// that waits `delay` seconds of game time first.
class MainThreadDispatcher : public Component {
 public:
  using Action = std::function<void()>;
  using RoutineFactory = std::function<Routine()>;

  // The dispatcher, created on a node that survives scene loads when none exists.
  // Main thread only.
  static MainThreadDispatcher& Instance();
  static bool Exists();

  // Any thread.
  static void Enqueue(Action action);
  static void Enqueue(Action action, float delay);
  static void Enqueue(RoutineFactory routine);
  static void Enqueue(RoutineFactory routine, float delay);

  // The frame loop's step: runs everything queued before it began. What the running work
  // (or another thread) queues meanwhile runs at the next frame's step.
  static void Drain();
  static size_t Pending();
  // Drops queued work; the app does this when it shuts down, so nothing queued for one
  // run reaches the next.
  static void Clear();

  void Awake() override;
  void OnDestroy() override;

 private:
  struct Entry {
    RoutineFactory routine;
    float delay = 0;
  };
  static Routine RunAction(Action action);
  static Routine RunDelayed(RoutineFactory routine, float delay);
  static void Push(Entry e);
};

}  // namespace ff
