/*
 * Turns changes of the enabled flag, node activity and destruction into paired OnEnable and
 * OnDisable calls, and passes routine calls on to one shared scheduler. SetActiveState compares
 * the wanted state with the last one reported, so repeated calls do nothing. Immediate destruction
 * runs the callbacks first, then unregisters the component from its scene and frees it through its
 * node's list. Without a scheduler, routine calls have no effect.
 */
#include "scene/Component.h"

#include <algorithm>

#include "routine/RoutineScheduler.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

namespace ff {
namespace {
RoutineScheduler* gScheduler = nullptr;
}

void SetRoutineScheduler(RoutineScheduler* s) { gScheduler = s; }
RoutineScheduler* GetRoutineScheduler() { return gScheduler; }

Component::~Component() {
  if (gScheduler) gScheduler->StopAll(this);
}

bool Component::IsActiveAndEnabled() const {
  // Also false in a tree outside any scene, and once destruction has begun.
  return enabled_ && node_ && node_->ActiveInHierarchy() && node_->GetScene() && !destroyPending_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (node_) SetActiveState(node_->ActiveInHierarchy() && node_->GetScene() != nullptr);
}

void Component::SetActiveState(bool nodeActive) {
  const bool want = nodeActive && enabled_ && !destroyPending_;
  if (want == enabledState_) return;
  // Stored before the callback, so a callback that changes the enabled flag is compared against
  // the new state.
  enabledState_ = want;
  if (want) {
    OnEnable();
  } else {
    OnDisable();
    // A node going inactive stops the routines of its components; disabling the
    // component alone does not.
    if (!nodeActive && gScheduler) gScheduler->StopAll(this);
  }
}

void Component::RunDestroyCallbacks() {
  if (destroyPending_) return;
  if (enabledState_) {
    enabledState_ = false;
    OnDisable();
  }
  destroyPending_ = true;
  if (gScheduler) gScheduler->StopAll(this);
  OnDestroy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!gScheduler) return {};
  return gScheduler->Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
  if (gScheduler) gScheduler->Stop(handle);
  handle = {};
}

void Component::StopAllRoutines() {
  if (gScheduler) gScheduler->StopAll(this);
}

void Component::Destroy(Component* c) {
  if (!c || c->destroyPending_) return;
  if (SceneManager* sm = SceneManager::Current(); sm && c->node_ && c->node_->GetScene()) {
    sm->QueueDestroy(c);
  } else {
    DestroyImmediate(c);
  }
}

void Component::DestroyImmediate(Component* c) {
  if (!c || !c->node_) return;
  // Kept in a local, because the erase below frees the component while its node lives on.
  Node* n = c->node_;
  c->RunDestroyCallbacks();
  if (Scene* s = n->GetScene()) s->Unregister(c);
  auto& list = n->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

}  // namespace ff
