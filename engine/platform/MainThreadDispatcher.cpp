#include "platform/MainThreadDispatcher.h"

#include "scene/Node.h"
#include "scene/SceneManager.h"

namespace ff {
namespace {
// Recursive, so work running under the lock may enqueue more from the main thread.
std::recursive_mutex gLock;
std::deque<std::function<Routine()>> gQueue;
std::deque<float> gDelays;
MainThreadDispatcher* gInstance = nullptr;
}  // namespace

MainThreadDispatcher& MainThreadDispatcher::Instance() {
  if (!gInstance) {
    SceneManager* sm = SceneManager::Current();
    // Without a running app the dispatcher lives on a node of its own.
    static Scene orphanScene("Dispatcher");
    Scene& scene = sm ? sm->PersistentScene() : orphanScene;
    scene.CreateNode("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>();
  }
  return *gInstance;
}

bool MainThreadDispatcher::Exists() { return gInstance != nullptr; }

void MainThreadDispatcher::Awake() {
  if (!gInstance) gInstance = this;
}

void MainThreadDispatcher::OnDestroy() {
  if (gInstance == this) gInstance = nullptr;
}

void MainThreadDispatcher::Push(Entry e) {
  std::lock_guard lock(gLock);
  gQueue.push_back(std::move(e.routine));
  gDelays.push_back(e.delay);
}

void MainThreadDispatcher::Enqueue(Action action) {
  Push({[a = std::move(action)]() mutable { return RunAction(std::move(a)); }, 0});
}
void MainThreadDispatcher::Enqueue(Action action, float delay) {
  Push({[a = std::move(action)]() mutable { return RunAction(std::move(a)); }, delay});
}
void MainThreadDispatcher::Enqueue(RoutineFactory routine) { Push({std::move(routine), 0}); }
void MainThreadDispatcher::Enqueue(RoutineFactory routine, float delay) { Push({std::move(routine), delay}); }

Routine MainThreadDispatcher::RunAction(Action action) {
  if (action) action();
  co_return;
}

Routine MainThreadDispatcher::RunDelayed(RoutineFactory routine, float delay) {
  co_await WaitSeconds{delay};
  co_await routine();
}

size_t MainThreadDispatcher::Pending() {
  std::lock_guard lock(gLock);
  return gQueue.size();
}

void MainThreadDispatcher::Clear() {
  std::lock_guard lock(gLock);
  gQueue.clear();
  gDelays.clear();
}

void MainThreadDispatcher::Drain() {
  std::lock_guard lock(gLock);
  if (gQueue.empty()) return;
  MainThreadDispatcher& self = Instance();
  while (!gQueue.empty()) {
    auto factory = std::move(gQueue.front());
    const float delay = gDelays.front();
    gQueue.pop_front();
    gDelays.pop_front();
    if (delay > 0) {
      self.StartRoutine(RunDelayed(std::move(factory), delay));
    } else if (factory) {
      self.StartRoutine(factory());
    }
  }
}

}  // namespace ff
