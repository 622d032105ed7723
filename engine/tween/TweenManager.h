#pragma once
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Math.h"
#include "core/Object.h"
#include "tween/BezierSegment.h"
#include "tween/Ease.h"
#include "tween/InlineFunction.h"
#include "tween/LoopType.h"
#include "tween/RotateMode.h"
#include "tween/Sequence.h"
#include "tween/Tween.h"

namespace ff {

class Node;
class Object;

// Owns and advances every tween. Tweens live in a pool of fixed-size slots (chunks of
// 1024 that never move) recycled through a free list, so starting a tween and running
// a frame allocate nothing once the pool has grown to its working size.
//
// Time is passed in: Update(dt, unscaledDt) once a frame. Tweens advance in the order
// they were created, so when two drive one property the later-created one prevails. A
// tween whose target has been destroyed stops silently, without callbacks. Callbacks
// may start or kill any tween, themselves and all others included: slots are recycled
// only after the frame's pass, and tweens started during the pass first advance on the
// next Update.
//
// Unless eased, a tween uses OutQuad and a sequence Linear.
class TweenManager {
 public:
  // The setter runs every frame, so it is kept small (captures up to 24 bytes: a few
  // pointers, or an ff::Weak); the getter runs once, at the start.
  using ValueGetter = InlineFunction<void(float*), 40>;
  using ValueSetter = InlineFunction<void(const float*), 24>;

  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void Update(float deltaTime, float unscaledDeltaTime);

  // --- node transforms (the node is the target) ---
  Tween Move(Node* node, Vec3 to, float duration);       // world position
  Tween LocalMove(Node* node, Vec3 to, float duration);
  Tween MoveX(Node* node, float to, float duration);
  Tween MoveY(Node* node, float to, float duration);
  Tween MoveZ(Node* node, float to, float duration);
  Tween LocalMoveX(Node* node, float to, float duration);
  Tween LocalMoveY(Node* node, float to, float duration);
  Tween LocalMoveZ(Node* node, float to, float duration);
  // Euler degrees (applied z, x, y); see RotateMode for the way round.
  Tween Rotate(Node* node, Vec3 toEuler, float duration, RotateMode mode = RotateMode::Fast);
  Tween LocalRotate(Node* node, Vec3 toEuler, float duration, RotateMode mode = RotateMode::Fast);
  Tween Scale(Node* node, Vec3 to, float duration);  // local scale
  Tween Scale(Node* node, float to, float duration);
  // Punches oscillate around the start value and come back to it: `vibrato` swings per
  // second; `elasticity` 0..1 is how far each swing goes back past the start (0: never).
  Tween PunchScale(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
  Tween PunchPosition(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);  // local
  Tween PunchRotation(Node* node, Vec3 punchEuler, float duration, int vibrato = 10, float elasticity = 1);  // local
  // Cubic Bézier path from the node's position through each segment's end, at constant
  // speed over the whole path (arc length sampled 10 times per segment).
  Tween Path(Node* node, std::span<const BezierSegment> segments, float duration);
  Tween LocalPath(Node* node, std::span<const BezierSegment> segments, float duration);
  Tween Path(Node* node, std::initializer_list<BezierSegment> segments, float duration) {
    return Path(node, std::span<const BezierSegment>(segments.begin(), segments.size()), duration);
  }
  Tween LocalPath(Node* node, std::initializer_list<BezierSegment> segments, float duration) {
    return LocalPath(node, std::span<const BezierSegment>(segments.begin(), segments.size()), duration);
  }

  // --- any float, Vec2, Vec3 or Color through a getter and a setter ---
  // The getter is read once, when the tween starts. `target` (optional) is what
  // KillTarget finds and what the tween dies with.
  template <class T, class G, class S>
    requires(std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> || std::same_as<T, Color>)
  Tween To(G&& getter, S&& setter, T to, float duration, Object* target = nullptr) {
    constexpr int n = sizeof(T) / sizeof(float);
    const float* end = reinterpret_cast<const float*>(&to);
    auto set = [s = std::forward<S>(setter)](const float* in) mutable {
      T v;
      float* p = reinterpret_cast<float*>(&v);
      for (int i = 0; i < n; ++i) p[i] = in[i];
      s(v);
    };
    return CreateValue(n, end, duration, target,
                       ValueGetter([g = std::forward<G>(getter)](float* out) mutable {
                         const T v = g();
                         const float* p = reinterpret_cast<const float*>(&v);
                         for (int i = 0; i < n; ++i) out[i] = p[i];
                       }),
                       ValueSetter(std::move(set)), &RunValues<decltype(set)>);
  }

  // --- sequences ---
  ff::Sequence Sequence();

  // --- stopping and queries (top-level tweens and sequences; a tween inside a
  // sequence is stopped with its sequence). A kill acts on the tweens running when it is
  // called: one started by a completion callback it runs is not killed. ---
  void Kill(std::string_view id, bool complete = false);
  void KillTarget(const Object* target, bool complete = false);
  void KillAll(bool complete = false);
  bool IsTweening(std::string_view id) const;
  bool IsTweening(const Object* target) const;
  // Running top-level tweens and sequences.
  size_t ActiveCount() const;
  // Grows the pool to hold `count` tweens, so the first frames do not allocate.
  void Reserve(size_t count);

 private:
  friend class TweenRef;
  friend class Sequence;
  struct Hot;
  struct Meta;
  struct Cold;
  struct ChunkHead;  // what the frame loop reads: the hot records, setters and targets
  struct Chunk;      // the cold records
  struct Entry;
  // Runs of value tweens whose setters share a type are played by one instance of this
  // for that type, so each value is set by a direct, inlined call (TweenManagerInline.h).
  using ValueRun = size_t (*)(TweenManager& m, size_t k, size_t n, float deltaTime, float unscaledDeltaTime);
  template <class D>
  static size_t RunValues(TweenManager& m, size_t k, size_t n, float deltaTime, float unscaledDeltaTime);
  template <class D, int EaseClass, LoopType Loop>
  static size_t RunShaped(TweenManager& m, size_t k, size_t n, float dt, bool unscaled);

  // The slot pool (TweenPool.cpp; the records and accessors are in TweenManagerInline.h and
  // TweenSlots.h).
  void AddChunk();
  uint32_t Allocate();
  void Free(uint32_t i);
  void Sweep();
  Hot& H(uint32_t i) const;
  Cold& C(uint32_t i) const;
  ValueSetter& S(uint32_t i) const;
  Meta& M(uint32_t i) const;
  Hot* Resolve(const TweenRef& ref) const;
  bool TargetGone(uint32_t i) const;
  uint32_t InternId(std::string_view id);
  uint32_t FindId(std::string_view id) const;

  // Builders (TweenBuilders.cpp).
  Tween CreateValue(int components, const float* end, float duration, Object* target, ValueGetter&& getter,
                    ValueSetter&& setter, ValueRun run);
  Tween NodeTween(uint8_t kind, Node* node, const float* value, int n, float duration, uint8_t axis = 0);
  void AddToSequence(uint32_t seq, int op, float at, const TweenRef& tween);
  void AddCallbackToSequence(uint32_t seq, float at, TweenCallback&& callback);

  // The frame (TweenManager.cpp; Locate and RenderValue are inline in TweenSlots.h) and
  // what a tween reads and writes (TweenProperties.cpp).
  void Advance(uint32_t i);
  static void SetEnd(Hot& h);
  void Locate(uint32_t i, float played, bool nested, int& loop, float& ratio) const;
  void Capture(uint32_t i);
  void Render(uint32_t i, int loop, float ratio);
  static void RenderValue(const Hot& h, const ValueSetter& setter, int loop, float ratio);

  // Sequences (TweenTimeline.cpp).
  void Layout(uint32_t seq);
  float TotalDuration(uint32_t i, bool nested);
  void RenderSequence(uint32_t i, int loop, float ratio);
  void StartChild(uint32_t seq, Entry& e);
  void DriveForward(uint32_t seq, float t);
  void DriveTo(uint32_t seq, float t);
  void DriveBackward(uint32_t seq, float t);

  // Stopping (TweenStopping.cpp).
  void KillSlot(uint32_t i, bool complete);
  void MarkDead(uint32_t i);

  // What handles call (TweenRef.cpp, Sequence.cpp; TweenHandleCalls.cpp); each ignores an
  // inert handle.
  enum class HandleFlag : uint8_t { Relative, Unscaled };
  enum class SequenceOp : uint8_t { Append, Join, Insert, Interval, Prepend };
  bool HandlePlaying(const TweenRef& ref) const;
  void HandleKill(const TweenRef& ref, bool complete);
  float HandleDuration(const TweenRef& ref, bool includeLoops);
  float HandleDelay(const TweenRef& ref) const;
  float HandleElapsed(const TweenRef& ref) const;
  void HandleSetDelay(const TweenRef& ref, float seconds);
  void HandleSetEase(const TweenRef& ref, Ease ease);
  void HandleSetLoops(const TweenRef& ref, int loops, LoopType type);
  void HandleSetId(const TweenRef& ref, std::string_view id);
  void HandleSetTarget(const TweenRef& ref, Object* target);
  void HandleSetFlag(const TweenRef& ref, HandleFlag flag, bool on);
  void HandleFrom(const TweenRef& ref);
  void HandleSetCallback(const TweenRef& ref, int kind, TweenCallback&& callback);
  void HandleAddToSequence(const TweenRef& seq, SequenceOp op, float at, const TweenRef& tween);
  void HandleAddCallback(const TweenRef& seq, float at, TweenCallback&& callback);

  // Slots in chunks of 1024 that never move: what the frame loop reads in one block, the
  // rest (callbacks, timelines, paths) in another, so the loop's reads stay dense.
  std::vector<std::unique_ptr<ChunkHead>> heads_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  uint32_t capacity_ = 0;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;  // top-level tweens in creation order
  std::vector<std::string> ids_;  // interned ids; key = index + 1
  int passDepth_ = 0;        // > 0 while callbacks may run: no sweeping
  bool sweepPending_ = false;
};

// The running app's tween manager.
TweenManager& Tweens();

}  // namespace ff

#include "tween/TweenManagerInline.h"
