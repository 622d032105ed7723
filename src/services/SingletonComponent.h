#pragma once
#include <string>
#include <typeinfo>

#include "core/Log.h"
#include "scene/Component.h"
#include "scene/Node.h"
#include "scene/SceneManager.h"

// Base of a component of which one lives per run. The first one created becomes the
// instance and its node survives scene loads; a later duplicate is reported and
// destroyed. Asked for before any exists, one is made on a node of its own.
template <class T>
class SingletonComponent : public ff::Component {
 public:
  static T& Instance() {
    if (!instance_) {
      ff::SceneManager* sm = ff::SceneManager::Current();
      static ff::Scene orphan("Singletons");
      ff::Scene& scene = sm ? sm->PersistentScene() : orphan;
      scene.CreateNode("__" + TypeName() + " (Singleton)")->template AddComponent<T>();
    }
    return *instance_;
  }
  static T* InstanceOrNull() { return instance_; }

  void Awake() override {
    if (instance_ && instance_ != this) {
      ff::Log::Debug("singleton {}: a second one on '{}' is destroyed", TypeName(), GetNode().Name());
      ff::Component::Destroy(this);
      return;
    }
    instance_ = static_cast<T*>(this);
    if (ff::SceneManager* sm = ff::SceneManager::Current()) sm->DontDestroyOnLoad(&GetNode());
    SingletonAwake();
  }
  void OnDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

 protected:
  virtual void SingletonAwake() {}

 private:
  static std::string TypeName() {
    std::string n = typeid(T).name();
    // Itanium names of plain classes are "<length><name>".
    size_t i = 0;
    while (i < n.size() && n[i] >= '0' && n[i] <= '9') ++i;
    return i < n.size() ? n.substr(i) : n;
  }
  static inline T* instance_ = nullptr;
};
