/*
 * Fills a list with copies a few frames after start and lends out those that are inactive.
 * Activity is the only record of use, so nothing else tracks a loan. The coin pool adds a shared
 * instance and a way to give copies back.
 */
#include "presentation/ObjectPool.h"

#include "core/Log.h"
#include "scene/Node.h"
#include "scene/Scene.h"

void ObjectPool::Start() { StartRoutine(StartInit()); }

ff::Routine ObjectPool::StartInit() {
  for (int i = 0; i < 3; ++i) co_await ff::WaitFrame{};
  for (int32_t i = 0; i < pooledAmount; ++i) {
    ff::Node* copy = initOneMore();
    if (!copy) break;  // already logged; every further copy would fail the same way
    copy->SetActive(false);
    pooledObjectLst.push_back(copy);
  }
  // Set even when the fill stopped early, so it does not promise pooledAmount copies.
  inited = true;
}

ff::Node* ObjectPool::GetPooledObject() {
  // The first inactive copy wins, so a caller has to activate it before asking again or it gets
  // the same one. Requests made before the initial fill are met by growing, if allowed.
  for (ff::Node* copy : pooledObjectLst)
    if (!copy->ActiveSelf()) return copy;
  if (!willGrow) return nullptr;
  ff::Node* copy = initOneMore();
  if (!copy) return nullptr;
  copy->SetActive(false);
  pooledObjectLst.push_back(copy);
  return copy;
}

ff::Node* ObjectPool::initOneMore() {
  ff::Node* copy = nullptr;
  switch (initType) {
    case InitType::Root: copy = GetNode().GetScene()->CreateNode("pooled"); break;
    case InitType::Sibling:
      // A pool without a parent is itself a root, so its sibling becomes a root of the scene.
      copy = GetNode().Parent() ? GetNode().Parent()->CreateChild("pooled") : GetNode().GetScene()->CreateNode("pooled");
      break;
    case InitType::Child: copy = GetNode().CreateChild("pooled"); break;
    case InitType::Custom:
      if (!parentTransform) {
        ff::Log::Error("missing parenttransform within custom init type !!!");
        return nullptr;
      }
      copy = parentTransform->CreateChild("pooled");
      break;
    default: ff::Log::Error("whatttttttt !!!"); return nullptr;
  }
  if (pooledObject) pooledObject(*copy);
  return copy;
}

namespace {
FlyCoinPool* gFlyCoinPool = nullptr;
}

FlyCoinPool* FlyCoinPool::Instance() { return gFlyCoinPool; }

void FlyCoinPool::Awake() {
  if (!gFlyCoinPool) gFlyCoinPool = this;
}

void FlyCoinPool::OnDestroy() {
  if (gFlyCoinPool == this) gFlyCoinPool = nullptr;
}

void FlyCoinPool::Destroy(ff::Node* go) {
  if (!go) return;
  // A flight may have moved the coin under its own node; this brings it back.
  if (parentTransform && go->Parent() != parentTransform) go->SetParent(parentTransform, false);
  go->SetActive(false);
}
