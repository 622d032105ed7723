#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace ff {

template <class Signature, std::size_t Size = 48>
class InlineFunction;

// A callable kept in a fixed buffer inside the object: never allocates, so a tween can
// hold its callbacks without touching the heap. A callable too large for the buffer is a
// compile error (capture a pointer or a handle instead of a whole object).
template <class R, class... Args, std::size_t Size>
class InlineFunction<R(Args...), Size> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}

  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
  InlineFunction(F&& f) {  // NOLINT: implicit on purpose, lambdas convert
    static_assert(sizeof(D) <= Size, "callable captures too much for InlineFunction: capture less");
    static_assert(alignof(D) <= alignof(std::max_align_t), "callable is over-aligned");
    static_assert(std::is_nothrow_move_constructible_v<D>, "callable must be nothrow movable");
    ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
    ops_ = &kOps<D>;
  }

  InlineFunction(InlineFunction&& o) noexcept { MoveFrom(o); }
  InlineFunction& operator=(InlineFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      MoveFrom(o);
    }
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  void Reset() {
    if (ops_ && ops_->destroy) ops_->destroy(buf_);
    ops_ = nullptr;
  }
  explicit operator bool() const { return ops_ != nullptr; }
  R operator()(Args... args) const { return ops_->call(const_cast<unsigned char*>(buf_), std::forward<Args>(args)...); }
  // Whether the stored callable is a D, and that callable (only when it is): lets a
  // caller that knows the type call it directly, inlined, instead of type-erased.
  template <class D>
  bool Holds() const {
    return ops_ == &kOps<D>;
  }
  template <class D>
  D& Get() {
    return *std::launder(reinterpret_cast<D*>(buf_));
  }

 private:
  struct Ops {
    R (*call)(void*, Args&&...);
    void (*move)(void* dst, void* src);  // move-construct into dst, destroy src
    void (*destroy)(void*);              // null when trivially destructible
  };
  template <class D>
  static constexpr Ops kOps{
      [](void* p, Args&&... a) -> R { return (*static_cast<D*>(p))(std::forward<Args>(a)...); },
      [](void* dst, void* src) {
        ::new (dst) D(std::move(*static_cast<D*>(src)));
        static_cast<D*>(src)->~D();
      },
      std::is_trivially_destructible_v<D> ? nullptr : +[](void* p) { static_cast<D*>(p)->~D(); }};

  void MoveFrom(InlineFunction& o) {
    if (!o.ops_) return;
    o.ops_->move(buf_, o.buf_);
    ops_ = o.ops_;
    o.ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char buf_[Size];
  const Ops* ops_ = nullptr;
};

}  // namespace ff
