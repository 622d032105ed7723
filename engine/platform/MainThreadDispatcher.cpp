#include "platform/MainThreadDispatcher.h"

#include "scene/Node.h"
#include "scene/SceneManager.h"

namespace ff {
namespace {
std::mutex gLock;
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
  // Only what was queued before this drain runs now: work queued meanwhile, by the work
  // itself or by other threads, waits for the next frame. Otherwise an answer that asks
  // again at once (a banner that finds no fill with no load delay) would never let the
  // frame end. The work runs outside the lock, so other threads never wait on it.
  std::deque<std::function<Routine()>> queue;
  std::deque<float> delays;
  {
    std::lock_guard lock(gLock);
    if (gQueue.empty()) return;
    queue.swap(gQueue);
    delays.swap(gDelays);
  }
  MainThreadDispatcher& self = Instance();
  while (!queue.empty()) {
    auto factory = std::move(queue.front());
    const float delay = delays.front();
    queue.pop_front();
    delays.pop_front();
    if (delay > 0) {
      self.StartRoutine(RunDelayed(std::move(factory), delay));
    } else if (factory) {
      self.StartRoutine(factory());
    }
  }
}

}  // namespace ff
