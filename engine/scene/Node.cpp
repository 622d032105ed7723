/*
 * Keeps a tree of owned nodes consistent while they are moved, switched on and off, and destroyed.
 * World matrices are computed on demand: a change marks the subtree dirty, and LocalToWorld
 * rebuilds from the parent down when asked. Scene membership and activity are pushed down the tree
 * instead, and together they decide when components are enabled. Destruction inside a running
 * scene makes the node inactive at once and queues it; the immediate form runs callbacks, then
 * releases ownership from the parent or scene.
 */
#include "scene/Node.h"

#include <algorithm>

#include "scene/Component.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

namespace ff {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  RunDestroyCallbacks();
  // Children and components go with their unique_ptrs.
}

Node* Node::CreateChild(std::string name) { return AddChild(std::make_unique<Node>(std::move(name))); }

Node* Node::AddChild(std::unique_ptr<Node> child) {
  Node* raw = child.get();
  raw->parent_ = this;
  children_.push_back(std::move(child));
  raw->MarkDirty();
  // The scene goes in before activity, because UpdateActiveInHierarchy enables components only
  // when the node already has a scene.
  raw->SetSceneRecursive(scene_);
  raw->UpdateActiveInHierarchy(activeInHierarchy_);
  return raw;
}

std::unique_ptr<Node> Node::DetachFromParent() {
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
    std::unique_ptr<Node> owned = std::move(*it);
    sib.erase(it);
    parent_ = nullptr;
    return owned;
  }
  if (scene_) return scene_->TakeRoot(this);
  return nullptr;
}

bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
  if (parent == parent_ && (parent || scene_)) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // The world pose is read before detaching, while the old ancestors still count towards it.
  const Vec3 wp = Position();
  const Quat wr = Rotation();
  const Vec3 ws = LossyScale();
  Scene* scene = scene_;
  std::unique_ptr<Node> owned = DetachFromParent();
  if (!owned) return;  // a free node owned by the caller cannot be re-homed
  if (parent) {
    parent->AddChild(std::move(owned));
  } else if (scene) {
    parent_ = nullptr;
    scene->roots_.push_back(std::move(owned));
    UpdateActiveInHierarchy(true);
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    // Divides by the size of the parent's scale and puts its sign back: world 6 under parent -2
    // gives 6 / 2 * -1 = -3, and -3 * -2 is 6 again. The floor avoids dividing by zero; a zero
    // parent axis gives a local scale of 0.
    const Vec3 ps = parent ? parent->LossyScale() : Vec3(1);
    SetLocalScale(ws / glm::max(glm::abs(ps), Vec3(1e-12f)) * glm::sign(ps));
  }
  MarkDirty();
}

Node* Node::Find(std::string_view path) const {
  const Node* n = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    // The first sibling with the name wins and there is no backtracking: with two children "a" of
    // which only the second has a "b", "a/b" finds nothing.
    const Node* next = nullptr;
    for (auto& c : n->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    n = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  // An empty path never leaves this node and counts as not found.
  return const_cast<Node*>(n == this ? nullptr : n);
}

Node* Node::FindInDescendants(std::string_view name) {
  if (name_ == name) return this;
  for (auto& c : children_)
    if (Node* n = c->FindInDescendants(name)) return n;
  return nullptr;
}

int Node::SiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  const int from = SiblingIndex();
  // The index is the final position, counted after removal: moving A to 2 in [A, B, C] leaves [B,
  // C], then gives [B, C, A].
  index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
  auto owned = std::move(sib[from]);
  sib.erase(sib.begin() + from);
  sib.insert(sib.begin() + index, std::move(owned));
}

// --- transform ---

void Node::MarkDirty() {
  ++transformVersion_;
  if (worldDirty_) {
    // Children of a dirty node are dirty too unless they were read since; walk anyway
    // only when they are clean, which keeps repeated moves cheap.
    for (auto& c : children_)
      if (!c->worldDirty_) c->MarkDirty();
    return;
  }
  worldDirty_ = true;
  for (auto& c : children_) c->MarkDirty();
}

uint64_t Node::TransformVersion() const {
  // Ancestors are added in because MarkDirty skips children that are still dirty, so their own
  // counters may not move when a parent does.
  uint64_t v = transformVersion_;
  for (const Node* p = parent_; p; p = p->parent_) v += p->transformVersion_;
  return v;
}

void Node::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Node::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
Vec3 Node::LocalEulerAngles() const { return QuatToEuler(localRotation_); }
void Node::SetLocalEulerAngles(Vec3 e) { SetLocalRotation(EulerToQuat(e)); }
void Node::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}

const Mat4& Node::LocalToWorld() const {
  if (worldDirty_) {
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1), localScale_);
    // Asking the parent first refreshes every dirty ancestor, so a clean node never sits on a
    // stale parent matrix.
    world_ = parent_ ? parent_->LocalToWorld() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

Vec3 Node::Position() const { return Vec3(LocalToWorld()[3]); }

void Node::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quat Node::Rotation() const {
  Quat q = localRotation_;
  // Built from the local rotations, not from the matrix, whose axes also carry scale.
  for (const Node* n = parent_; n; n = n->parent_) q = n->localRotation_ * q;
  return q;
}

void Node::SetRotation(Quat q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

Vec3 Node::EulerAngles() const { return QuatToEuler(Rotation()); }
void Node::SetEulerAngles(Vec3 e) { SetRotation(EulerToQuat(e)); }

Vec3 Node::LossyScale() const {
  // A plain product per axis that ignores rotation between levels: a parent scaled (2, 1, 1) gives
  // a child turned 90 degrees about z the same (2, 1, 1), though its y axis is the one stretched.
  Vec3 s = localScale_;
  for (const Node* n = parent_; n; n = n->parent_) s *= n->localScale_;
  return s;
}

// --- activity ---

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
  // A node marked for destruction stays out of the frame (updates, drawing, picking)
  // until it is freed at the frame's end.
  const bool now = parentActive && activeSelf_ && !destroyPending_;
  activeInHierarchy_ = now;
  // Components act only inside a scene: a free-standing tree stays dormant.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->SetActiveState(now && scene_ != nullptr);
  // Indexed loops read the size anew each time, so a callback may append components or children
  // during the walk.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(now);
}

void Node::SetLayerRecursively(int layer) {
  layer_ = layer;
  for (auto& c : children_) c->SetLayerRecursively(layer);
}

void Node::SetSceneRecursive(Scene* scene) {
  if (scene_ != scene) {
    for (auto& c : components_) {
      if (scene_) scene_->Unregister(c.get());
      if (scene) scene->Register(c.get());
    }
    scene_ = scene;
  }
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

// --- components and destruction ---

void Node::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The node link and registration come before Awake, so Awake can already use GetNode; OnEnable
  // follows only if the node is active in a scene.
  raw->node_ = this;
  components_.push_back(std::move(c));
  if (scene_) scene_->Register(raw);
  raw->awoken_ = true;
  raw->Awake();
  raw->SetActiveState(activeInHierarchy_ && scene_ != nullptr);
}

void Node::RunDestroyCallbacks() {
  if (destroyPending_ && components_.empty() && children_.empty()) return;
  destroyPending_ = true;
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->RunDestroyCallbacks();
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RunDestroyCallbacks();
  if (scene_) {
    for (auto& c : components_) scene_->Unregister(c.get());
    scene_ = nullptr;
  }
}

void Node::Destroy(Node* node) {
  if (!node || node->destroyPending_) return;
  if (SceneManager* sm = SceneManager::Current(); sm && node->scene_) {
    // Marked before the activity update, so the subtree is disabled and its routines stop now,
    // although it is freed later.
    node->destroyPending_ = true;
    node->UpdateActiveInHierarchy(false);
    sm->QueueDestroy(node);
  } else {
    DestroyImmediate(node);
  }
}

void Node::DestroyImmediate(Node* node) {
  if (!node) return;
  // Saved first, because RunDestroyCallbacks clears the node's scene and a root must still be
  // taken out of it.
  Scene* scene = node->scene_;
  // A queued node arrives already marked, and RunDestroyCallbacks would return early for a marked
  // node with no components or children, leaving its scene set.
  node->destroyPending_ = false;
  node->RunDestroyCallbacks();
  // Freed by whoever owns it: the parent or the scene. A free root is the caller's.
  std::unique_ptr<Node> owned;
  if (node->parent_) {
    owned = node->DetachFromParent();
  } else if (scene) {
    owned = scene->TakeRoot(node);
  }
}

}  // namespace ff
