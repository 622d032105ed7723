#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "scene/Scene.h"

namespace ff {

class Node;
class Clock;

// A pending scene load. Progress climbs to 0.9 while the scene is prepared and stops
// there while activation is held back; once allowed, the scene is activated at the next
// frame and progress reads 1.
class AsyncOperation {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool AllowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
  std::function<void()> completed;

 private:
  friend class SceneManager;
  std::string sceneName_;
  float progress_ = 0;
  bool allowActivation_ = true;
  bool done_ = false;
  int framesLoading_ = 0;
};

// Scenes are built by code: the game registers a builder per scene name. One scene is
// active at a time (single mode); nodes marked to survive loads live in a scene of
// their own that is never replaced.
class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  explicit SceneManager(Clock* clock = nullptr) : clock_(clock), persistent_("DontDestroyOnLoad") {}
  ~SceneManager();

  static SceneManager* Current();
  static void SetCurrent(SceneManager* sm);

  void Register(const std::string& name, Builder builder);
  bool Has(const std::string& name) const { return builders_.count(name) != 0; }

  // Replaces the active scene now. Returns false for an unknown name.
  bool LoadScene(const std::string& name);
  // Starts a background load; null for an unknown name.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

  Scene* ActiveScene() const { return active_.get(); }
  Scene& PersistentScene() { return persistent_; }
  // Tears down the active and the persistent scene at once.
  void ActiveSceneClear();
  // Moves a root node into the scene that survives loads.
  void DontDestroyOnLoad(Node* node);

  // Frame steps: advance pending loads (before Update), update components, and destroy
  // what was marked for destruction (end of frame).
  void AdvanceLoads();
  void UpdateComponents();
  void QueueDestroy(Node* node);
  void QueueDestroy(class Component* component);
  void FlushDestroyed();

  // Called with the new scene after each activation.
  std::function<void(Scene&)> onSceneLoaded;

 private:
  void Activate(const std::string& name);

  Clock* clock_;
  std::map<std::string, Builder> builders_;
  std::unique_ptr<Scene> active_;
  Scene persistent_;
  std::vector<std::shared_ptr<AsyncOperation>> pending_;
  std::vector<Weak<Node>> destroyNodes_;
  std::vector<Weak<Component>> destroyComponents_;
};

}  // namespace ff
