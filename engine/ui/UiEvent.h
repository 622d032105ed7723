#pragma once
#include <functional>
#include <vector>

namespace ff {

// A parameterless event list (a button's onClick): listeners run in the order added. A
// listener may add or remove listeners; the change applies from the next Invoke.
class UiEvent {
 public:
  using Listener = std::function<void()>;

  // Returns an id for RemoveListener.
  int AddListener(Listener f) {
    listeners_.push_back({++lastId_, std::move(f)});
    return lastId_;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }
  void Invoke() {
    const std::vector<Entry> now = listeners_;
    for (const Entry& e : now) e.f();
  }

 private:
  struct Entry {
    int id;
    Listener f;
  };
  std::vector<Entry> listeners_;
  int lastId_ = 0;
};

}  // namespace ff
