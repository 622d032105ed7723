/*
 * Keeps one replaceable active scene beside a persistent one and updates both, the persistent one
 * first. Asynchronous loads wait in pending_ until AdvanceLoads hands them to Activate, the
 * routine LoadScene calls directly. Destruction is queued through weak handles and carried out by
 * FlushDestroyed, which Activate also runs between clearing the old scene and creating the new
 * one.
 */
#include "scene/SceneManager.h"

#include "core/Clock.h"
#include "core/Log.h"
#include "scene/Component.h"
#include "scene/Node.h"

namespace ff {
namespace {
SceneManager* gCurrent = nullptr;
}

SceneManager* SceneManager::Current() { return gCurrent; }
void SceneManager::SetCurrent(SceneManager* sm) { gCurrent = sm; }

void SceneManager::ActiveSceneClear() {
  if (active_) active_->Clear();
  active_.reset();
  persistent_.Clear();
  destroyNodes_.clear();
  destroyComponents_.clear();
}

SceneManager::~SceneManager() {
  ActiveSceneClear();
  // Another manager may have become current meanwhile; it must stay so.
  if (gCurrent == this) gCurrent = nullptr;
}

void SceneManager::Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

// Callers check Has first, since builders_.at throws for an unknown name. active_ is set before
// the builder runs, so ActiveScene() already returns the new scene there.
void SceneManager::Activate(const std::string& name) {
  if (active_) {
    active_->Clear();
    active_.reset();
  }
  FlushDestroyed();
  active_ = std::make_unique<Scene>(name);
  if (clock_) clock_->ResetSceneTime();
  builders_.at(name)(*active_);
  if (onSceneLoaded) onSceneLoaded(*active_);
}

bool SceneManager::LoadScene(const std::string& name) {
  if (!Has(name)) {
    Log::Error("scene '{}' is not registered", name);
    return false;
  }
  Activate(name);
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  if (!Has(name)) {
    Log::Error("scene '{}' is not registered", name);
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  pending_.push_back(op);
  return op;
}

void SceneManager::AdvanceLoads() {
  if (pending_.empty()) return;
  // Scenes are built from code, so "loading" is short: a few frames of progress up to
  // 0.9, then the activation waits for permission.
  auto pending = pending_;
  // Walks a copy because a builder or callback may call LoadSceneAsync, which grows pending_; such
  // a load first advances on the next call.
  for (auto& op : pending) {
    if (op->done_) continue;
    ++op->framesLoading_;
    if (op->progress_ < 0.9f) {
      // Counts calls, not seconds: 0.3, 0.6, 0.9, so activation comes on the fourth call at the
      // earliest.
      op->progress_ = std::min(0.9f, op->framesLoading_ * 0.3f);
      continue;
    }
    if (!op->allowActivation_) continue;
    Activate(op->sceneName_);
    op->progress_ = 1;
    op->done_ = true;
    if (op->completed) op->completed();
  }
  std::erase_if(pending_, [](auto& op) { return op->done_; });
}

void SceneManager::UpdateComponents() {
  persistent_.UpdateComponents();
  if (active_) active_->UpdateComponents();
}

void SceneManager::DontDestroyOnLoad(Node* node) {
  if (!node) return;
  while (node->Parent()) node = node->Parent();
  Scene* from = node->GetScene();
  if (from == &persistent_) return;
  // TakeRoot releases ownership only for a node found among the roots; otherwise nothing moves.
  std::unique_ptr<Node> owned = from ? from->TakeRoot(node) : nullptr;
  if (!owned) return;
  // AddRoot moves the subtree's components into the persistent scene's update list.
  persistent_.AddRoot(std::move(owned));
}

void SceneManager::QueueDestroy(Node* node) { destroyNodes_.emplace_back(node); }
void SceneManager::QueueDestroy(Component* component) { destroyComponents_.emplace_back(component); }

void SceneManager::FlushDestroyed() {
  // Destroying can queue more (OnDestroy destroying others), so loop until empty.
  while (!destroyNodes_.empty() || !destroyComponents_.empty()) {
    // Moving the batch out lets callbacks queue more without disturbing this loop.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& w : comps)
      if (Component* c = w.Get()) Component::DestroyImmediate(c);
    auto nodes = std::move(destroyNodes_);
    destroyNodes_.clear();
    for (auto& w : nodes)
      if (Node* n = w.Get()) Node::DestroyImmediate(n);
  }
}

}  // namespace ff
