#pragma once
#include <memory>

namespace ff {

// Base of everything that can be destroyed while others still point at it (nodes,
// components). Others keep a Weak<T>, which reads null once the object is gone, so a
// tween or routine aimed at a destroyed node simply stops.
class Object {
 public:
  Object() : alive_(std::make_shared<bool>(true)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { *alive_ = false; }

  const std::shared_ptr<bool>& AliveToken() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_;
};

template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* p) : ptr_(p), alive_(p ? p->AliveToken() : nullptr) {}

  T* Get() const { return alive_ && *alive_ ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool Alive() const { return Get() != nullptr; }
  void Reset() {
    ptr_ = nullptr;
    alive_.reset();
  }
  friend bool operator==(const Weak& a, const Weak& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Weak& a, const T* b) { return a.Get() == b; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<bool> alive_;
};

}  // namespace ff
