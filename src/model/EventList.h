#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "model/EventHandler.h"

// The handlers of one game event, in subscription order; the same handler may be in it
// more than once. The list is immutable once installed: subscribe and unsubscribe build a
// new list and install it with compare-and-swap (retrying when another change came
// first), and a send walks the list it found when it began, so a handler that subscribes
// or unsubscribes during a send changes only later sends.
template <class... Args>
class EventList {
 public:
  using Handler = EventHandler<Args...>;
  using List = std::vector<Handler>;

  constexpr EventList() = default;
  EventList(const EventList&) = delete;
  EventList& operator=(const EventList&) = delete;

  void Subscribe(const Handler& handler) {
    Change([&](const List* old) {
      auto next = old ? std::make_shared<List>(*old) : std::make_shared<List>();
      next->push_back(handler);
      return next;
    });
  }

  // Removes the most recently added handler equal to `handler`; no match changes nothing.
  void Unsubscribe(const Handler& handler) {
    Change([&](const List* old) -> std::shared_ptr<List> {
      if (!old) return nullptr;
      for (size_t i = old->size(); i-- > 0;) {
        if ((*old)[i] == handler) {
          auto next = std::make_shared<List>(*old);
          next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
          return next;
        }
      }
      return nullptr;  // nothing to change
    });
  }

  // Calls every handler once, in order. A throwing handler stops the send and the
  // exception reaches the sender.
  template <class... A>
  void Send(A&&... args) const {
    std::shared_ptr<const List> snapshot = list_.load();
    if (!snapshot) return;
    for (const Handler& h : *snapshot) h(args...);
  }

  size_t Count() const {
    auto snapshot = list_.load();
    return snapshot ? snapshot->size() : 0;
  }
  size_t Count(const Handler& handler) const {
    auto snapshot = list_.load();
    size_t n = 0;
    if (snapshot)
      for (const Handler& h : *snapshot) n += h == handler;
    return n;
  }

 private:
  template <class Build>
  void Change(Build build) {
    std::shared_ptr<const List> old = list_.load();
    for (;;) {
      std::shared_ptr<const List> next = build(old.get());
      if (!next) return;
      if (list_.compare_exchange_weak(old, next)) return;
    }
  }

  std::atomic<std::shared_ptr<const List>> list_;
};
