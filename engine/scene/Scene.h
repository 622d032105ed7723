#pragma once
#include <memory>
#include <string>
#include <vector>

namespace ff {

class Node;
class Component;

// A set of root nodes and the components living under them. Components are updated in
// the order they were added.
class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();

  const std::string& Name() const { return name_; }
  Node* CreateNode(std::string name = "Node");
  Node* AddRoot(std::unique_ptr<Node> node);
  const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
  // First root (or descendant, depth first) with that name.
  Node* Find(const std::string& name) const;

  // Start (once) and Update of every active, enabled component.
  void UpdateComponents();
  // Destroys every node at once, running OnDisable and OnDestroy.
  void Clear();

  size_t ComponentCount() const { return components_.size(); }

 private:
  friend class Node;
  friend class Component;
  friend class SceneManager;
  void Register(Component* c);
  void Unregister(Component* c);
  std::unique_ptr<Node> TakeRoot(Node* node);
  void Compact();

  std::string name_;
  std::vector<std::unique_ptr<Node>> roots_;
  std::vector<Component*> components_;
  bool hasHoles_ = false;
  bool clearing_ = false;
};

}  // namespace ff
