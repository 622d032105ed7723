#pragma once
#include <memory>
#include <vector>

#include "core/Object.h"
#include "routine/Routine.h"

namespace ff {

class Clock;
class Component;

struct RoutineState {
  uint64_t id = 0;
  class RoutineScheduler* scheduler = nullptr;
  Weak<Component> owner;
  bool hasOwner = false;
  Routine::Handle root;              // the started coroutine; owns nested ones
  std::coroutine_handle<> current;   // the innermost suspended coroutine
  WaitRequest wait;
  bool running = false;
  bool stopped = false;
  bool done = false;
};

// Runs the started routines in the frame order: ResumeTimed after the components'
// Update, ResumeEndOfFrame after rendering.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  ~RoutineScheduler();

  // Runs `routine` at once up to its first wait. `owner` may be null (a free routine).
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  size_t Count() const;

  void ResumeTimed();
  void ResumeEndOfFrame();

  const Clock& GetClock() const { return clock_; }
  bool InEndOfFrame() const { return inEndOfFrame_; }

 private:
  RoutineState* Find(uint64_t id) const;
  void Resume(RoutineState& s);
  void Finish(RoutineState& s);
  void Compact();

  const Clock& clock_;
  std::vector<std::unique_ptr<RoutineState>> states_;
  std::vector<std::unique_ptr<RoutineState>> free_;
  uint64_t nextId_ = 1;
  int iterating_ = 0;
  bool needsCompact_ = false;
  bool inEndOfFrame_ = false;
};

}  // namespace ff
