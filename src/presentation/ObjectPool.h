#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Object.h"
#include "routine/Routine.h"
#include "scene/Component.h"

namespace ff {
class Node;
}

// Where a pool's new copies are created.
enum class InitType : int32_t {
  Root = 0,     // a root of the scene
  Sibling = 1,  // a child of the pool's parent
  Child = 2,    // a child of the pool's own node
  Custom = 3,   // a child of parentTransform
};

// Keeps copies of one template and hands out an inactive one on request, so short-lived
// visuals (flying coins) are not made and destroyed every time. A copy is free while it
// is inactive: the user activates it to use it and deactivates it to give it back.
class ObjectPool : public ff::Component {
 public:
  // The template: dresses a fresh node (already placed as initType says) as one copy.
  std::function<void(ff::Node&)> pooledObject;
  ff::Node* parentTransform = nullptr;
  int32_t pooledAmount = 10;
  bool willGrow = true;
  InitType initType = InitType::Root;
  // Every copy ever made, in creation order.
  std::vector<ff::Node*> pooledObjectLst;
  bool inited = false;

  void Start() override;
  // The initial fill: three frames after start, pooledAmount copies.
  virtual ff::Routine StartInit();
  // A free copy (inactive; the caller activates it), or null when every copy is in use
  // and the pool may not grow.
  virtual ff::Node* GetPooledObject();

 protected:
  // One new copy as initType says (still active), or null when it cannot be placed.
  ff::Node* initOneMore();
};

// The pool of coin images the coin flight uses.
class FlyCoinPool : public ObjectPool {
 public:
  // The first coin pool created; null when none is alive.
  static FlyCoinPool* Instance();
  void Awake() override;
  void OnDestroy() override;
  // Gives a coin back: under parentTransform again, inactive.
  void Destroy(ff::Node* go);
};
