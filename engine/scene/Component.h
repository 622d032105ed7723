#pragma once
#include "core/Object.h"
#include "routine/Routine.h"

namespace ff {

class Node;
class RoutineScheduler;

// The scheduler components start their routines on; set by the app.
void SetRoutineScheduler(RoutineScheduler* scheduler);
RoutineScheduler* GetRoutineScheduler();

// Behaviour attached to a node. Lifecycle: Awake when created, OnEnable / OnDisable when
// it becomes active or inactive (its own flag and its node's activity in the hierarchy),
// Start before its first Update, Update once a frame while active, OnDestroy when it goes.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  Node& GetNode() const { return *node_; }
  Node* NodePtr() const { return node_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its node active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Starts a timed routine owned by this component: it stops when the component is
  // destroyed and never resumes after being stopped.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Destroys the component at the end of the frame.
  static void Destroy(Component* component);
  static void DestroyImmediate(Component* component);

 private:
  friend class Node;
class RoutineScheduler;

// The scheduler components start their routines on; set by the app.
void SetRoutineScheduler(RoutineScheduler* scheduler);
RoutineScheduler* GetRoutineScheduler();
  friend class Scene;
  void SetActiveState(bool active);  // runs OnEnable / OnDisable on a change
  void RunDestroyCallbacks();

  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledState_ = false;  // whether OnEnable ran without a matching OnDisable
  bool destroyPending_ = false;
};

}  // namespace ff
