/*
 * Owns the root nodes and keeps a flat list of raw component pointers that UpdateComponents walks
 * by index. Unregistering a component during that walk only nulls its slot, so the indices stay
 * valid, and Compact closes the gaps after the loop. Clear tears down all roots and then drops the
 * list in one go.
 */
#include "scene/Scene.h"

#include <algorithm>

#include "scene/Component.h"
#include "scene/Node.h"

namespace ff {

Scene::Scene(std::string name) : name_(std::move(name)) {}
Scene::~Scene() { Clear(); }

Node* Scene::CreateNode(std::string name) { return AddRoot(std::make_unique<Node>(std::move(name))); }

Node* Scene::AddRoot(std::unique_ptr<Node> node) {
  Node* raw = node.get();
  roots_.push_back(std::move(node));
  raw->SetSceneRecursive(this);
  raw->UpdateActiveInHierarchy(true);
  return raw;
}

std::unique_ptr<Node> Scene::TakeRoot(Node* node) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it) {
    if (it->get() == node) {
      auto owned = std::move(*it);
      roots_.erase(it);
      return owned;
    }
  }
  return nullptr;
}

Node* Scene::Find(const std::string& name) const {
  for (auto& r : roots_)
    if (Node* n = r->FindInDescendants(name)) return n;
  return nullptr;
}

void Scene::Register(Component* c) { components_.push_back(c); }

void Scene::Unregister(Component* c) {
  if (clearing_) return;
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) {
    *it = nullptr;
    hasHoles_ = true;
  }
}

void Scene::Compact() {
  if (!hasHoles_) return;
  components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
  hasHoles_ = false;
}

void Scene::UpdateComponents() {
  // Index loop: components added during Update are appended and run this frame too.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (!c || c->destroyPending_ || !c->IsActiveAndEnabled()) continue;
    if (!c->started_) {
      c->started_ = true;
      c->Start();
      // Start may unregister c, which nulls slot i, or disable it. The slot is compared first
      // because c must not be dereferenced once it has been unregistered.
      if (components_[i] != c || !c->IsActiveAndEnabled()) continue;
    }
    c->Update();
  }
  Compact();
}

void Scene::Clear() {
  // Take the roots out first so callbacks that look at the scene see it emptying.
  clearing_ = true;
  auto roots = std::move(roots_);
  roots_.clear();
  // Every root runs its callbacks before the vector that owns them is emptied. clearing_ stays set
  // throughout, so Unregister returns early instead of searching the list for each component.
  for (auto& r : roots) r->RunDestroyCallbacks();
  roots.clear();
  components_.clear();
  clearing_ = false;
  hasHoles_ = false;
}

}  // namespace ff
