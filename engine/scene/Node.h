#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "core/Object.h"

namespace ff {

class Component;
class Scene;

// A node of the scene graph: a transform, children it owns, components it owns.
// World and local frames are left-handed (x right, y up, z away from the viewer); Euler
// angles are degrees applied z, then x, then y.
class Node : public Object {
 public:
  explicit Node(std::string name = "Node");
  ~Node() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // --- hierarchy ---
  Node* Parent() const { return parent_; }
  Scene* GetScene() const { return scene_; }
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
  size_t ChildCount() const { return children_.size(); }
  Node* Child(size_t i) const { return children_[i].get(); }
  // A new child node, owned by this node.
  Node* CreateChild(std::string name = "Node");
  // Takes ownership of `child` (which must have no parent) and returns it.
  Node* AddChild(std::unique_ptr<Node> child);
  // Moves this node under `parent` (null: a root of its scene). With
  // `worldPositionStays` the world pose is kept, else the local pose is.
  void SetParent(Node* parent, bool worldPositionStays = true);
  // Child by name; a path "a/b/c" walks down. Null when absent.
  Node* Find(std::string_view path) const;
  // First node of this subtree (this included) with that name, depth first.
  Node* FindInDescendants(std::string_view name);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Node* ancestor) const;

  // --- local transform ---
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(Vec3 e);
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  // --- world transform ---
  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 EulerAngles() const;
  void SetEulerAngles(Vec3 e);
  Vec3 LossyScale() const;
  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  Vec3 TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }
  Vec3 InverseTransformPoint(Vec3 world) const { return Vec3(WorldToLocal() * Vec4(world, 1)); }
  Vec3 TransformDirection(Vec3 d) const { return Rotation() * d; }
  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }

  // --- activity and layers ---
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  void SetLayerRecursively(int layer);

  // --- components ---
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_) {
      if (!includeInactive && !ch->ActiveSelf()) continue;
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_)
      if (includeInactive || ch->ActiveSelf()) ch->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Destroys the node and its subtree at the end of the frame (at once when no app runs).
  static void Destroy(Node* node);
  // Destroys at once: OnDisable and OnDestroy run, then the subtree is freed.
  static void DestroyImmediate(Node* node);
  bool DestroyPending() const { return destroyPending_; }

  // Incremented whenever this node's world transform may have changed; renderers and
  // colliders compare it to skip work.
  uint64_t TransformVersion() const;

 private:
  friend class Scene;
  friend class SceneManager;
  friend class Component;

  void AttachComponent(std::unique_ptr<Component> c);
  void MarkDirty();
  void SetSceneRecursive(Scene* scene);
  void UpdateActiveInHierarchy(bool parentActive);
  std::unique_ptr<Node> DetachFromParent();
  void RunDestroyCallbacks();

  std::string name_;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;

  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable Mat4 world_{1};
  mutable bool worldDirty_ = true;
  mutable uint64_t transformVersion_ = 1;

  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  int layer_ = 0;
};

}  // namespace ff
