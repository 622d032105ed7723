#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <typeindex>

// One listener of a game event: a receiver object and one of its operations (or a free
// function). Two handlers are equal when they name the same receiver and the same
// operation, so a listener can unsubscribe by building a fresh handler from itself.
template <class... Args>
class EventHandler {
 public:
  template <class T>
  static EventHandler Of(T* receiver, void (T::*operation)(Args...)) {
    EventHandler h;
    h.receiver_ = receiver;
    h.type_ = std::type_index(typeid(T));
    static_assert(sizeof(operation) <= sizeof(h.operation_));
    std::memcpy(h.operation_.data(), &operation, sizeof(operation));
    h.call_ = [receiver, operation](Args... args) { (receiver->*operation)(std::forward<Args>(args)...); };
    return h;
  }
  static EventHandler Of(void (*function)(Args...)) {
    EventHandler h;
    static_assert(sizeof(function) <= sizeof(h.operation_));
    std::memcpy(h.operation_.data(), &function, sizeof(function));
    h.call_ = function;
    return h;
  }

  void operator()(Args... args) const { call_(std::forward<Args>(args)...); }
  const void* Receiver() const { return receiver_; }

  friend bool operator==(const EventHandler& a, const EventHandler& b) {
    return a.receiver_ == b.receiver_ && a.type_ == b.type_ && a.operation_ == b.operation_;
  }

 private:
  struct NoReceiver {};
  EventHandler() = default;

  const void* receiver_ = nullptr;
  std::type_index type_ = std::type_index(typeid(NoReceiver));
  // The operation's bits: member pointers of any class fit in two words.
  std::array<unsigned char, 2 * sizeof(void*)> operation_{};
  std::function<void(Args...)> call_;
};
