#include "tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Log.h"
#include "core/Object.h"
#include "platform/App.h"
#include "scene/Node.h"

namespace ff {
namespace {

constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
// Frame times are summed in float; a tween due within 10 µs counts as due, so a 0.30 s
// tween ends on the ninth 1/30 s frame however the sum rounds.
constexpr float kEps = 1e-5f;
constexpr float kPi = 3.14159265358979f;
constexpr int kPathSamples = 10;

enum Kind : uint8_t {
  kValue,
  kPosition,
  kLocalPosition,
  kPositionAxis,
  kLocalPositionAxis,
  kRotation,
  kLocalRotation,
  kRotationEuler,
  kLocalRotationEuler,
  kScale,
  kPunchScale,
  kPunchPosition,
  kPunchRotation,
  kPath,
  kLocalPath,
  kSequence,
  kCallback,
};

enum State : uint8_t { kFree, kAlive, kDead };

enum Flag : uint16_t {
  kStarted = 1,
  kCaptured = 2,
  kUnscaled = 4,
  kRelative = 8,
  kFrom = 16,
  kNested = 32,
  kHasTarget = 64,
  kHasUpdate = 128,  // an OnUpdate callback is set: keeps the cold record out of the frame loop
};

enum Op : uint8_t { kAppend, kJoin, kInsert, kInterval, kPrepend, kCallbackAppend, kCallbackAt };
enum Run : uint8_t { kIdle, kRunning, kDone };

bool HasChild(uint8_t op) { return op != kInterval && op != kPrepend; }

Vec3 V3(const float* p) { return {p[0], p[1], p[2]}; }
void Put(float* p, Vec3 v) {
  p[0] = v.x;
  p[1] = v.y;
  p[2] = v.z;
}

// Each angle's difference reduced to [-180, 180]. Whole turns go; half a turn keeps the
// sign it was given, so y 0 -> 180 turns one way and 0 -> -180 the other: a caller
// picks the way round of a half turn by the sign of its target.
Vec3 ShortestTurn(Vec3 from, Vec3 to) {
  Vec3 d;
  for (int k = 0; k < 3; ++k) {
    float a = std::fmod(to[k] - from[k], 360.0f);
    if (a > 180) a -= 360;
    if (a < -180) a += 360;
    d[k] = a;
  }
  return d;
}

// Every rotation has two Euler spellings under z-x-y, (x, y, z) and (180 - x, y + 180,
// z + 180); read back, x is kept within +-90. Starting from the spelling nearer the
// target keeps a target that is the current rotation spelled the other way, such as
// (180, 0, 0) against the read-back (0, 180, 180), from swinging round.
Vec3 NearerSpelling(Vec3 current, Vec3 target) {
  const Vec3 other{180 - current.x, current.y + 180, current.z + 180};
  auto cost = [&](Vec3 e) {
    const Vec3 d = glm::abs(ShortestTurn(e, target));
    return d.x + d.y + d.z;
  };
  return cost(other) < cost(current) ? other : current;
}

Vec3 Bezier(const Vec3* p, float u) {
  const float v = 1 - u;
  return v * v * v * p[0] + 3 * v * v * u * p[1] + 3 * v * u * u * p[2] + u * u * u * p[3];
}

// Swings of a punch as a fraction of the punch vector: n points, alternating sides with
// shrinking amplitude, the far side scaled by elasticity, the last one back at rest;
// each swing eases in and out.
float PunchFactor(float e, int vibrato, float elasticity, float duration) {
  const int n = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
  const float x = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(n);
  const int k = std::min(static_cast<int>(x), n - 1);
  const float u = x - static_cast<float>(k);
  auto point = [&](int j) -> float {
    if (j < 0 || j == n - 1) return 0;
    const float a = 1 - static_cast<float>(j) / static_cast<float>(n);
    return j % 2 == 0 ? a : -a * elasticity;
  };
  const float a = point(k - 1), b = point(k);
  return a + (b - a) * (0.5f - 0.5f * std::cos(kPi * u));
}

}  // namespace

// What the frame loop reads, in one cache line.
struct alignas(64) TweenManager::Hot {
  float time = 0;  // seconds since creation, delay included (top level only)
  float delay = 0;
  float duration = 0;  // one loop
  float invDuration = 0;
  int32_t loops = 1;  // -1: endless
  uint32_t id = 0;    // interned id key, 0: none
  uint8_t kind = kValue;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  uint8_t axis = 0;
  uint8_t state = kFree;
  uint8_t components = 0;
  uint16_t flags = 0;
  float from[4]{};
  float to[4]{};  // the given value until captured; punch: to[3] elasticity, from[3] vibrato
};

struct TweenManager::Meta {
  Weak<Object> target;
  uint32_t generation = 1;
};

struct TweenManager::Entry {
  uint8_t op;
  uint8_t run;
  uint32_t child;
  float at;
  float start;
  float end;
};

struct TweenManager::Cold {
  TweenCallback onComplete, onUpdate, onStart;
  ValueGetter getter;
  std::vector<Entry> entries;  // sequence timeline; capacity kept across reuse
  std::vector<Vec3> path;      // start, then control1, control2, end per segment
  std::vector<float> pathLength;
  float seqDuration = 0;
  float lastTime = 0;
  int lastLoop = 0;
  uint32_t parent = kNone;
};

struct TweenManager::Chunk {
  Hot hot[kChunkSize];
  ValueSetter setter[kChunkSize];
  Meta meta[kChunkSize];
  Cold cold[kChunkSize];
};

// Marks a pass during which callbacks may run: slots are swept (recycled) only when
// the outermost pass ends, so no callback's own storage is freed under it.
struct PassGuard {
  int& depth;
  explicit PassGuard(int& d) : depth(d) { ++depth; }
  ~PassGuard() { --depth; }
};

TweenManager::TweenManager() { static_assert(sizeof(Hot) == 64, "the frame loop reads one cache line per tween"); }
TweenManager::~TweenManager() = default;

TweenManager::Hot& TweenManager::H(uint32_t i) const { return chunks_[i >> kChunkBits]->hot[i & (kChunkSize - 1)]; }
TweenManager::Cold& TweenManager::C(uint32_t i) const { return chunks_[i >> kChunkBits]->cold[i & (kChunkSize - 1)]; }
TweenManager::Meta& TweenManager::M(uint32_t i) const { return chunks_[i >> kChunkBits]->meta[i & (kChunkSize - 1)]; }
TweenManager::ValueSetter& TweenManager::S(uint32_t i) const {
  return chunks_[i >> kChunkBits]->setter[i & (kChunkSize - 1)];
}

TweenManager::Hot* TweenManager::Resolve(const TweenRef& ref) const {
  if (ref.manager_ != this || ref.index_ >= capacity_) return nullptr;
  Hot& h = H(ref.index_);
  return M(ref.index_).generation == ref.generation_ && h.state == kAlive ? &h : nullptr;
}

uint32_t TweenManager::FindId(std::string_view id) const {
  for (size_t k = 0; k < ids_.size(); ++k)
    if (ids_[k] == id) return static_cast<uint32_t>(k + 1);
  return 0;
}

uint32_t TweenManager::InternId(std::string_view id) {
  if (id.empty()) return 0;
  if (uint32_t key = FindId(id)) return key;
  ids_.emplace_back(id);
  return static_cast<uint32_t>(ids_.size());
}

void TweenManager::Reserve(size_t count) {
  active_.reserve(count);
  free_.reserve(count);
  std::vector<uint32_t> added;
  while (capacity_ < count) {
    if ((capacity_ & (kChunkSize - 1)) == 0) chunks_.push_back(std::make_unique<Chunk>());
    added.push_back(capacity_++);
  }
  // Popped from the back: lowest index first, so the pool fills in memory order.
  free_.insert(free_.end(), added.rbegin(), added.rend());
}

uint32_t TweenManager::Allocate() {
  uint32_t i;
  if (!free_.empty()) {
    i = free_.back();
    free_.pop_back();
  } else {
    if ((capacity_ & (kChunkSize - 1)) == 0) chunks_.push_back(std::make_unique<Chunk>());
    i = capacity_++;
  }
  Hot& h = H(i);
  h = Hot{};
  h.state = kAlive;
  active_.push_back(i);
  return i;
}

bool TweenManager::TargetGone(uint32_t i) const { return (H(i).flags & kHasTarget) && !M(i).target.Get(); }

// --- builders ---

Tween TweenManager::NodeTween(uint8_t kind, Node* node, const float* value, int n, float duration, uint8_t axis) {
  const uint32_t i = Allocate();
  Hot& h = H(i);
  h.kind = kind;
  h.duration = std::max(0.0f, duration);
  h.components = static_cast<uint8_t>(n);
  h.axis = axis;
  for (int k = 0; k < n; ++k) h.to[k] = value[k];
  M(i).target = Weak<Object>(node);
  h.flags |= kHasTarget;  // a null node makes a tween that stops at once
  return Tween(this, i, M(i).generation);
}

Tween TweenManager::Move(Node* node, Vec3 to, float duration) { return NodeTween(kPosition, node, &to.x, 3, duration); }
Tween TweenManager::LocalMove(Node* node, Vec3 to, float duration) {
  return NodeTween(kLocalPosition, node, &to.x, 3, duration);
}
Tween TweenManager::MoveX(Node* node, float to, float duration) { return NodeTween(kPositionAxis, node, &to, 1, duration, 0); }
Tween TweenManager::MoveY(Node* node, float to, float duration) { return NodeTween(kPositionAxis, node, &to, 1, duration, 1); }
Tween TweenManager::MoveZ(Node* node, float to, float duration) { return NodeTween(kPositionAxis, node, &to, 1, duration, 2); }
Tween TweenManager::LocalMoveX(Node* node, float to, float duration) {
  return NodeTween(kLocalPositionAxis, node, &to, 1, duration, 0);
}
Tween TweenManager::LocalMoveY(Node* node, float to, float duration) {
  return NodeTween(kLocalPositionAxis, node, &to, 1, duration, 1);
}
Tween TweenManager::LocalMoveZ(Node* node, float to, float duration) {
  return NodeTween(kLocalPositionAxis, node, &to, 1, duration, 2);
}
Tween TweenManager::Rotate(Node* node, Vec3 toEuler, float duration, RotateMode mode) {
  return NodeTween(mode == RotateMode::Fast ? kRotation : kRotationEuler, node, &toEuler.x, 3, duration);
}
Tween TweenManager::LocalRotate(Node* node, Vec3 toEuler, float duration, RotateMode mode) {
  return NodeTween(mode == RotateMode::Fast ? kLocalRotation : kLocalRotationEuler, node, &toEuler.x, 3, duration);
}
Tween TweenManager::Scale(Node* node, Vec3 to, float duration) { return NodeTween(kScale, node, &to.x, 3, duration); }
Tween TweenManager::Scale(Node* node, float to, float duration) { return Scale(node, Vec3(to), duration); }

namespace {
void SetPunch(float* from, float* to, int vibrato, float elasticity) {
  from[3] = static_cast<float>(std::max(1, vibrato));
  to[3] = std::clamp(elasticity, 0.0f, 1.0f);
}
}  // namespace

Tween TweenManager::PunchScale(Node* node, Vec3 punch, float duration, int vibrato, float elasticity) {
  Tween t = NodeTween(kPunchScale, node, &punch.x, 3, duration);
  SetPunch(H(t.index_).from, H(t.index_).to, vibrato, elasticity);
  return t;
}
Tween TweenManager::PunchPosition(Node* node, Vec3 punch, float duration, int vibrato, float elasticity) {
  Tween t = NodeTween(kPunchPosition, node, &punch.x, 3, duration);
  SetPunch(H(t.index_).from, H(t.index_).to, vibrato, elasticity);
  return t;
}
Tween TweenManager::PunchRotation(Node* node, Vec3 punchEuler, float duration, int vibrato, float elasticity) {
  Tween t = NodeTween(kPunchRotation, node, &punchEuler.x, 3, duration);
  SetPunch(H(t.index_).from, H(t.index_).to, vibrato, elasticity);
  return t;
}

Tween TweenManager::Path(Node* node, std::span<const BezierSegment> segments, float duration) {
  Tween t = NodeTween(kPath, node, nullptr, 0, duration);
  Cold& c = C(t.index_);
  c.path.clear();
  c.path.push_back(Vec3(0));
  for (const BezierSegment& s : segments) {
    c.path.push_back(s.control1);
    c.path.push_back(s.control2);
    c.path.push_back(s.end);
  }
  return t;
}
Tween TweenManager::LocalPath(Node* node, std::span<const BezierSegment> segments, float duration) {
  Tween t = Path(node, segments, duration);
  H(t.index_).kind = kLocalPath;
  return t;
}

Tween TweenManager::CreateValue(int components, const float* end, float duration, Object* target, ValueGetter&& getter,
                                ValueSetter&& setter) {
  const uint32_t i = Allocate();
  Hot& h = H(i);
  h.kind = kValue;
  h.duration = std::max(0.0f, duration);
  h.components = static_cast<uint8_t>(components);
  for (int k = 0; k < components; ++k) h.to[k] = end[k];
  if (target) {
    M(i).target = Weak<Object>(target);
    h.flags |= kHasTarget;
  }
  C(i).getter = std::move(getter);
  S(i) = std::move(setter);
  return Tween(this, i, M(i).generation);
}

ff::Sequence TweenManager::Sequence() {
  const uint32_t i = Allocate();
  Hot& h = H(i);
  h.kind = kSequence;
  h.ease = Ease::Linear;
  return ff::Sequence(this, i, M(i).generation);
}

void TweenManager::AddToSequence(uint32_t seq, int op, float at, const TweenRef& tween) {
  Hot& s = H(seq);
  if (s.flags & kStarted) {
    Log::Warning("tween: cannot add to a sequence that has started");
    return;
  }
  Hot* t = Resolve(tween);
  if (!t || tween.index_ == seq || (t->flags & (kStarted | kNested))) {
    Log::Warning("tween: only a new tween that is in no sequence can be added to a sequence");
    return;
  }
  for (uint32_t p = seq; p != kNone; p = C(p).parent)
    if (p == tween.index_) return;  // would nest a sequence inside itself
  t->flags |= kNested;
  C(tween.index_).parent = seq;
  C(seq).entries.push_back(Entry{static_cast<uint8_t>(op), kIdle, tween.index_, at, 0, 0});
  sweepPending_ = true;  // drop the nested tween from the top-level list
}

void TweenManager::AddCallbackToSequence(uint32_t seq, float at, TweenCallback&& callback) {
  if (H(seq).flags & kStarted) {
    Log::Warning("tween: cannot add to a sequence that has started");
    return;
  }
  const uint32_t i = Allocate();
  Hot& h = H(i);
  h.kind = kCallback;
  h.flags |= kNested;
  C(i).onComplete = std::move(callback);
  C(i).parent = seq;
  C(seq).entries.push_back(Entry{at < 0 ? kCallbackAppend : kCallbackAt, kIdle, i, at, 0, 0});
}

// --- timing ---

void TweenManager::Layout(uint32_t seq) {
  Cold& c = C(seq);
  float end = 0, last = 0;
  for (size_t k = 0; k < c.entries.size(); ++k) {
    Entry& e = c.entries[k];
    switch (e.op) {
      case kAppend:
      case kJoin:
      case kInsert: {
        const Hot& ch = H(e.child);
        const float base = e.op == kAppend ? end : e.op == kJoin ? last : e.at;
        e.start = base + ch.delay;
        e.end = e.start + TotalDuration(e.child, true);
        last = e.start;
        end = std::max(end, e.end);
        break;
      }
      case kInterval:
        last = end;
        end += std::max(0.0f, e.at);
        break;
      case kPrepend:
        for (size_t j = 0; j < k; ++j) {
          c.entries[j].start += e.at;
          c.entries[j].end += e.at;
        }
        end += e.at;
        last += e.at;
        break;
      case kCallbackAppend:
        e.start = e.end = last = end;
        break;
      case kCallbackAt:
        e.start = e.end = last = e.at;
        end = std::max(end, e.at);
        break;
    }
  }
  c.seqDuration = end;
}

float TweenManager::TotalDuration(uint32_t i, bool nested) {
  const Hot& h = H(i);
  float d = h.duration;
  if (h.kind == kSequence) {
    if (!(h.flags & kCaptured)) Layout(i);
    d = C(i).seqDuration;
  }
  if (h.loops < 0) return nested ? d : std::numeric_limits<float>::infinity();
  return d * static_cast<float>(h.loops);
}

inline void TweenManager::Locate(uint32_t i, float played, bool nested, int& loop, float& ratio) const {
  const Hot& h = H(i);
  int loops = h.loops;
  if (loops < 0 && nested) loops = 1;
  const float d = h.kind == kSequence ? C(i).seqDuration : h.duration;
  if (d <= 0) {
    loop = loops < 0 ? 0 : loops - 1;
    ratio = 1;
    return;
  }
  if (loops >= 0 && played >= d * static_cast<float>(loops) - kEps) {
    loop = loops - 1;
    ratio = 1;
    return;
  }
  // played >= 0, so truncation is floor; the reciprocal saves a division per frame.
  const float x = played * (h.kind == kSequence ? 1 / d : h.invDuration);
  loop = static_cast<int>(x);
  ratio = std::min(x - static_cast<float>(loop), 1.0f);
}

// --- capture and render ---

void TweenManager::Capture(uint32_t i) {
  Hot& h = H(i);
  Cold& c = C(i);
  h.flags |= kCaptured;
  h.invDuration = h.duration > 0 ? 1 / h.duration : 0;
  if (h.kind == kSequence) {
    Layout(i);
    return;
  }
  if (h.kind == kCallback) return;
  Node* node = h.kind == kValue ? nullptr : static_cast<Node*>(M(i).target.Get());
  if (h.kind != kValue && !node) return;
  float cur[4] = {0, 0, 0, 0};
  switch (h.kind) {
    case kValue:
      if (c.getter) c.getter(cur);
      break;
    case kPosition:
    case kPath: Put(cur, node->Position()); break;
    case kLocalPosition:
    case kLocalPath:
    case kPunchPosition: Put(cur, node->LocalPosition()); break;
    case kPositionAxis: cur[0] = node->Position()[h.axis]; break;
    case kLocalPositionAxis: cur[0] = node->LocalPosition()[h.axis]; break;
    case kScale:
    case kPunchScale: Put(cur, node->LocalScale()); break;
    case kRotationEuler: Put(cur, node->EulerAngles()); break;
    case kLocalRotationEuler:
    case kPunchRotation: Put(cur, node->LocalEulerAngles()); break;
    case kRotation:
    case kLocalRotation: {
      const Vec3 current = h.kind == kRotation ? node->EulerAngles() : node->LocalEulerAngles();
      Vec3 given = V3(h.to);
      if (h.flags & kRelative) given += current;
      // From(): the given angles are the start as spelled; the current rotation is the end.
      const Vec3 start = (h.flags & kFrom) ? given : NearerSpelling(current, given);
      const Vec3 end = (h.flags & kFrom) ? NearerSpelling(current, given) : given;
      Put(h.from, start);
      Put(h.to, start + ShortestTurn(start, end));
      return;
    }
    default: break;
  }
  switch (h.kind) {
    case kPunchScale:
    case kPunchPosition:
    case kPunchRotation:
      for (int k = 0; k < 3; ++k) h.from[k] = cur[k];
      return;
    case kPath:
    case kLocalPath: {
      const Vec3 start = V3(cur);
      c.path[0] = start;
      if (h.flags & kRelative)
        for (size_t k = 1; k < c.path.size(); ++k) c.path[k] += start;
      const size_t segments = (c.path.size() - 1) / 3;
      c.pathLength.assign(segments * kPathSamples + 1, 0.0f);
      Vec3 prev = start;
      for (size_t s = 0; s < segments; ++s)
        for (int j = 1; j <= kPathSamples; ++j) {
          const Vec3 q = Bezier(&c.path[3 * s], static_cast<float>(j) / kPathSamples);
          const size_t k = s * kPathSamples + static_cast<size_t>(j);
          c.pathLength[k] = c.pathLength[k - 1] + glm::distance(prev, q);
          prev = q;
        }
      Put(h.from, start);
      Put(h.to, c.path.back());
      return;
    }
    default: break;
  }
  for (int k = 0; k < h.components; ++k) {
    const float given = (h.flags & kRelative) ? cur[k] + h.to[k] : h.to[k];
    h.from[k] = (h.flags & kFrom) ? given : cur[k];
    h.to[k] = (h.flags & kFrom) ? cur[k] : given;
  }
}

inline void TweenManager::RenderValue(const Hot& h, const ValueSetter& setter, int loop, float ratio) {
  const bool back = h.loopType == LoopType::Yoyo && (loop & 1);
  const float e = Evaluate(h.ease, back ? 1 - ratio : ratio);
  const float k = e + (h.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f);
  float v[4];
  for (int c = 0; c < 4; ++c) v[c] = h.from[c] + (h.to[c] - h.from[c]) * k;  // unused lanes are zero
  setter(v);
}

void TweenManager::Render(uint32_t i, int loop, float ratio) {
  Hot& h = H(i);
  if (h.kind == kSequence) {
    RenderSequence(i, loop, ratio);
    return;
  }
  if (h.kind == kCallback) return;
  const bool back = h.loopType == LoopType::Yoyo && (loop & 1);
  const float e = Evaluate(h.ease, back ? 1 - ratio : ratio);
  // Incremental loops start where the previous one ended.
  const float k = e + (h.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f);
  if (h.kind == kValue) {
    RenderValue(h, S(i), loop, ratio);
    return;
  }
  Node* node = static_cast<Node*>(M(i).target.Get());
  if (!node) return;
  const Vec3 from = V3(h.from), to = V3(h.to);
  switch (h.kind) {
    case kPosition: node->SetPosition(from + (to - from) * k); break;
    case kLocalPosition: node->SetLocalPosition(from + (to - from) * k); break;
    case kPositionAxis: {
      Vec3 p = node->Position();
      p[h.axis] = h.from[0] + (h.to[0] - h.from[0]) * k;
      node->SetPosition(p);
      break;
    }
    case kLocalPositionAxis: {
      Vec3 p = node->LocalPosition();
      p[h.axis] = h.from[0] + (h.to[0] - h.from[0]) * k;
      node->SetLocalPosition(p);
      break;
    }
    case kScale: node->SetLocalScale(from + (to - from) * k); break;
    // Both rotation modes play Euler angles; they differ only in the path Capture chose.
    case kRotation:
    case kRotationEuler: node->SetEulerAngles(from + (to - from) * k); break;
    case kLocalRotation:
    case kLocalRotationEuler: node->SetLocalEulerAngles(from + (to - from) * k); break;
    case kPunchScale:
    case kPunchPosition:
    case kPunchRotation: {
      const Vec3 v = from + to * PunchFactor(e, static_cast<int>(h.from[3]), h.to[3], h.duration);
      if (h.kind == kPunchScale)
        node->SetLocalScale(v);
      else if (h.kind == kPunchPosition)
        node->SetLocalPosition(v);
      else
        node->SetLocalEulerAngles(v);
      break;
    }
    case kPath:
    case kLocalPath: {
      const Cold& c = C(i);
      const size_t n = c.pathLength.size();
      Vec3 p = c.path.back();
      if (n > 1 && c.pathLength.back() > 0) {
        // Constant speed: the eased fraction is a fraction of the arc length.
        const float d = std::clamp(e, 0.0f, 1.0f) * c.pathLength.back();
        size_t s = static_cast<size_t>(std::upper_bound(c.pathLength.begin() + 1, c.pathLength.end(), d) -
                                       c.pathLength.begin());
        s = std::min(s, n - 1);
        const float span = c.pathLength[s] - c.pathLength[s - 1];
        const float f = span > 0 ? (d - c.pathLength[s - 1]) / span : 1.0f;
        const size_t segment = (s - 1) / kPathSamples;
        const float u = (static_cast<float>((s - 1) % kPathSamples) + f) / kPathSamples;
        p = Bezier(&c.path[3 * segment], u);
      }
      if (h.loopType == LoopType::Incremental) p += (to - from) * static_cast<float>(loop);
      if (h.kind == kPath)
        node->SetPosition(p);
      else
        node->SetLocalPosition(p);
      break;
    }
    default: break;
  }
}

void TweenManager::RenderSequence(uint32_t i, int loop, float ratio) {
  Hot& h = H(i);
  Cold& c = C(i);
  const float d = c.seqDuration;
  if (loop != c.lastLoop) {
    // Finish the loop we were in, in its direction, then turn or restart.
    const bool wasBack = h.loopType == LoopType::Yoyo && (c.lastLoop & 1);
    if (wasBack)
      DriveBackward(i, 0);
    else
      DriveForward(i, d);
    if (h.state != kAlive) return;
    if (h.loopType == LoopType::Yoyo) {
      c.lastTime = wasBack ? 0 : d;
    } else {
      for (Entry& e : c.entries) e.run = kIdle;
      c.lastTime = 0;
    }
    c.lastLoop = loop;
  }
  const bool back = h.loopType == LoopType::Yoyo && (loop & 1);
  const float t = Evaluate(h.ease, back ? 1 - ratio : ratio) * d;
  if (t >= c.lastTime)
    DriveForward(i, t);
  else
    DriveBackward(i, t);
  c.lastTime = t;
}

void TweenManager::StartChild(uint32_t seq, Entry& e) {
  (void)seq;
  e.run = kRunning;
  Hot& ch = H(e.child);
  ch.flags |= kStarted;
  if (!(ch.flags & kCaptured)) {
    Capture(e.child);
  } else if (ch.kind == kSequence) {  // replayed by a loop of the outer sequence
    Cold& cc = C(e.child);
    cc.lastLoop = 0;
    cc.lastTime = 0;
    for (Entry& g : cc.entries) g.run = kIdle;
  }
  if (Cold& cc = C(e.child); cc.onStart) cc.onStart();
}

void TweenManager::DriveForward(uint32_t seq, float t) {
  // Stop at every start and end on the way, so that over a long step (a completion, a
  // slow frame) starts and completions still happen in time order.
  const Cold& c = C(seq);
  const Hot& s = H(seq);
  float now = c.lastTime;
  for (;;) {
    float next = t;
    for (const Entry& e : c.entries) {
      if (!HasChild(e.op) || e.run == kDone) continue;
      const float b = e.run == kIdle ? e.start : e.end;
      if (b > now + kEps && b < next - kEps) next = b;
    }
    DriveTo(seq, next);
    if (s.state != kAlive || next >= t) return;
    now = next;
  }
}

void TweenManager::DriveTo(uint32_t seq, float t) {
  Cold& c = C(seq);
  const Hot& s = H(seq);
  // Entries cannot be added once the sequence has started, so `c.entries` is stable.
  for (size_t k = 0; k < c.entries.size(); ++k) {
    Entry& e = c.entries[k];
    if (!HasChild(e.op) || e.run == kDone || t < e.start - kEps) continue;
    Hot& ch = H(e.child);
    if (ch.state != kAlive) continue;
    if (TargetGone(e.child)) {
      MarkDead(e.child);
      continue;
    }
    Cold& cc = C(e.child);
    if (ch.kind == kCallback) {
      e.run = kDone;
      if (cc.onComplete) cc.onComplete();
      if (s.state != kAlive) return;
      continue;
    }
    if (e.run == kIdle) {
      StartChild(seq, e);
      if (s.state != kAlive) return;
      if (ch.state != kAlive) continue;
    }
    int loop;
    float ratio;
    Locate(e.child, std::max(0.0f, std::min(t, e.end) - e.start), true, loop, ratio);
    Render(e.child, loop, ratio);
    if (s.state != kAlive) return;
    if ((ch.flags & kHasUpdate) && ch.state == kAlive) {
      cc.onUpdate();
      if (s.state != kAlive) return;
    }
    if (t >= e.end - kEps) {
      e.run = kDone;
      if (cc.onComplete && ch.state == kAlive) {
        cc.onComplete();
        if (s.state != kAlive) return;
      }
    }
  }
}

void TweenManager::DriveBackward(uint32_t seq, float t) {
  Cold& c = C(seq);
  const Hot& s = H(seq);
  for (size_t k = c.entries.size(); k-- > 0;) {
    Entry& e = c.entries[k];
    if (!HasChild(e.op) || e.run == kIdle) continue;
    Hot& ch = H(e.child);
    if (ch.kind == kCallback) {
      if (t < e.start - kEps) e.run = kIdle;  // fires again when played forward
      continue;
    }
    if (ch.state != kAlive) continue;
    if (TargetGone(e.child)) {
      MarkDead(e.child);
      continue;
    }
    if (e.run == kDone && t >= e.end - kEps) continue;
    e.run = kRunning;
    int loop;
    float ratio;
    Locate(e.child, std::clamp(t - e.start, 0.0f, e.end - e.start), true, loop, ratio);
    Render(e.child, loop, ratio);
    if (s.state != kAlive) return;
    if (t <= e.start + kEps) e.run = kIdle;
  }
}

// --- the frame ---

void TweenManager::Advance(uint32_t i) {
  Hot& h = H(i);
  if (!(h.flags & kStarted)) {
    h.flags |= kStarted;
    if (!(h.flags & kCaptured)) Capture(i);
    if (Cold& c = C(i); c.onStart) {
      c.onStart();
      if (h.state != kAlive) return;
    }
  }
  const float played = std::max(0.0f, h.time - h.delay);
  const float total = h.loops < 0 ? std::numeric_limits<float>::infinity()
                                  : (h.kind == kSequence ? C(i).seqDuration : h.duration) * static_cast<float>(h.loops);
  const bool done = played >= total - kEps;
  int loop;
  float ratio;
  Locate(i, played, false, loop, ratio);
  if (h.kind == kValue)
    RenderValue(h, S(i), loop, ratio);  // the common case, kept out of Render's big frame
  else
    Render(i, loop, ratio);
  if (h.state != kAlive) return;
  if (h.flags & kHasUpdate) {
    C(i).onUpdate();
    if (h.state != kAlive) return;
  }
  if (done) {
    MarkDead(i);
    if (Cold& c = C(i); c.onComplete) c.onComplete();
  }
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  {
    PassGuard pass(passDepth_);
    // Tweens started by callbacks during this pass land past `n` and wait for the next.
    const size_t n = active_.size();
    for (size_t k = 0; k < n; ++k) {
      const uint32_t i = active_[k];
      Hot& h = H(i);
      if (h.state != kAlive || (h.flags & kNested)) continue;
      if (TargetGone(i)) {
        MarkDead(i);
        continue;
      }
      h.time += (h.flags & kUnscaled) ? unscaledDeltaTime : deltaTime;
      if (h.time < h.delay - kEps) continue;
      // Fast path: a running value tween mid-way, with no callback to run this frame.
      if (h.kind == kValue && (h.flags & (kStarted | kHasUpdate)) == kStarted && h.duration > 0) {
        const float played = h.time - h.delay;
        if (h.loops < 0 || played < h.duration * static_cast<float>(h.loops) - kEps) {
          const float x = std::max(0.0f, played) * h.invDuration;
          const int loop = static_cast<int>(x);
          RenderValue(h, S(i), loop, std::min(x - static_cast<float>(loop), 1.0f));
          continue;
        }
      }
      Advance(i);
    }
  }
  if (passDepth_ == 0 && sweepPending_) Sweep();
}

// --- stopping ---

void TweenManager::MarkDead(uint32_t i) {
  Hot& h = H(i);
  if (h.state != kAlive) return;
  h.state = kDead;
  ++M(i).generation;  // every handle to it is inert from now on
  sweepPending_ = true;
  if (h.kind == kSequence)
    for (const Entry& e : C(i).entries)
      if (HasChild(e.op)) MarkDead(e.child);
}

void TweenManager::KillSlot(uint32_t i, bool complete) {
  Hot& h = H(i);
  if (h.state != kAlive) return;
  if (!complete || TargetGone(i)) {
    MarkDead(i);
    return;
  }
  h.flags |= kStarted;
  if (!(h.flags & kCaptured)) Capture(i);
  const bool nested = h.flags & kNested;
  int loop = 0;
  float ratio = 1;
  if (h.loops < 0 && !nested) {
    Locate(i, std::max(0.0f, h.time - h.delay), false, loop, ratio);  // endless: end of this loop
    ratio = 1;
  } else {
    loop = std::max(1, h.loops) - 1;
  }
  if (h.kind == kSequence && loop != C(i).lastLoop && h.loopType != LoopType::Yoyo) {
    // Skipping loops of a restart sequence: the last one is played through from its start.
    C(i).lastLoop = loop;
    for (Entry& e : C(i).entries) e.run = kIdle;
    C(i).lastTime = 0;
  }
  Render(i, loop, ratio);
  if (h.state != kAlive) return;
  MarkDead(i);
  if (Cold& c = C(i); c.onComplete) c.onComplete();
}

void TweenManager::Kill(std::string_view id, bool complete) {
  const uint32_t key = FindId(id);
  if (!key) return;
  {
    PassGuard pass(passDepth_);
    const size_t n = active_.size();
    for (size_t k = 0; k < n; ++k) {
      const uint32_t i = active_[k];
      const Hot& h = H(i);
      if (h.state == kAlive && !(h.flags & kNested) && h.id == key) KillSlot(i, complete);
    }
  }
  if (passDepth_ == 0 && sweepPending_) Sweep();
}

void TweenManager::KillTarget(const Object* target, bool complete) {
  if (!target) return;
  {
    PassGuard pass(passDepth_);
    const size_t n = active_.size();
    for (size_t k = 0; k < n; ++k) {
      const uint32_t i = active_[k];
      const Hot& h = H(i);
      if (h.state == kAlive && !(h.flags & kNested) && M(i).target.Get() == target) KillSlot(i, complete);
    }
  }
  if (passDepth_ == 0 && sweepPending_) Sweep();
}

void TweenManager::KillAll(bool complete) {
  {
    PassGuard pass(passDepth_);
    const size_t n = active_.size();
    for (size_t k = 0; k < n; ++k) {
      const uint32_t i = active_[k];
      const Hot& h = H(i);
      if (h.state == kAlive && !(h.flags & kNested)) KillSlot(i, complete);
    }
  }
  if (passDepth_ == 0 && sweepPending_) Sweep();
}

bool TweenManager::IsTweening(std::string_view id) const {
  const uint32_t key = FindId(id);
  if (!key) return false;
  for (uint32_t i : active_) {
    const Hot& h = H(i);
    if (h.state == kAlive && !(h.flags & kNested) && h.id == key) return true;
  }
  return false;
}

bool TweenManager::IsTweening(const Object* target) const {
  if (!target) return false;
  for (uint32_t i : active_) {
    const Hot& h = H(i);
    if (h.state == kAlive && !(h.flags & kNested) && M(i).target.Get() == target) return true;
  }
  return false;
}

size_t TweenManager::ActiveCount() const {
  size_t n = 0;
  for (uint32_t i : active_) {
    const Hot& h = H(i);
    if (h.state == kAlive && !(h.flags & kNested)) ++n;
  }
  return n;
}

void TweenManager::Free(uint32_t i) {
  Hot& h = H(i);
  if (h.state == kFree) return;
  Cold& c = C(i);
  if (h.kind == kSequence)
    for (const Entry& e : c.entries)
      if (HasChild(e.op)) Free(e.child);
  if (h.state == kAlive) ++M(i).generation;
  c.onComplete.Reset();
  c.onUpdate.Reset();
  c.onStart.Reset();
  c.getter.Reset();
  S(i).Reset();
  c.entries.clear();  // keeps capacity: the next sequence in this slot does not allocate
  c.path.clear();
  c.pathLength.clear();
  c.seqDuration = 0;
  c.lastTime = 0;
  c.lastLoop = 0;
  c.parent = kNone;
  M(i).target.Reset();
  h.flags = 0;
  h.state = kFree;
  free_.push_back(i);
}

void TweenManager::Sweep() {
  sweepPending_ = false;
  size_t w = 0;
  for (size_t k = 0; k < active_.size(); ++k) {
    const uint32_t i = active_[k];
    Hot& h = H(i);
    if (h.flags & kNested) continue;  // owned by its sequence from now on
    if (h.state == kAlive)
      active_[w++] = i;
    else if (h.state == kDead)
      Free(i);
  }
  active_.resize(w);
}

// --- handles ---

bool TweenManager::HandlePlaying(const TweenRef& ref) const {
  const Hot* h = Resolve(ref);
  return h && (h->flags & kStarted);
}

void TweenManager::HandleKill(const TweenRef& ref, bool complete) {
  if (!Resolve(ref)) return;
  {
    PassGuard pass(passDepth_);
    KillSlot(ref.index_, complete);
  }
  if (passDepth_ == 0 && sweepPending_) Sweep();
}

float TweenManager::HandleDuration(const TweenRef& ref, bool includeLoops) {
  const Hot* h = Resolve(ref);
  if (!h) return 0;
  if (includeLoops) return TotalDuration(ref.index_, h->flags & kNested);
  if (h->kind != kSequence) return h->duration;
  if (!(h->flags & kCaptured)) Layout(ref.index_);
  return C(ref.index_).seqDuration;
}

float TweenManager::HandleDelay(const TweenRef& ref) const {
  const Hot* h = Resolve(ref);
  return h ? h->delay : 0;
}

float TweenManager::HandleElapsed(const TweenRef& ref) const {
  const Hot* h = Resolve(ref);
  return h ? std::max(0.0f, h->time - h->delay) : 0;
}

void TweenManager::HandleSetDelay(const TweenRef& ref, float seconds) {
  if (Hot* h = Resolve(ref)) h->delay = std::max(0.0f, seconds);
}

void TweenManager::HandleSetEase(const TweenRef& ref, Ease ease) {
  if (Hot* h = Resolve(ref)) h->ease = ease;
}

void TweenManager::HandleSetLoops(const TweenRef& ref, int loops, LoopType type) {
  if (Hot* h = Resolve(ref)) {
    h->loops = loops < 0 ? -1 : std::max(1, loops);
    h->loopType = type;
  }
}

void TweenManager::HandleSetId(const TweenRef& ref, std::string_view id) {
  if (Hot* h = Resolve(ref)) h->id = InternId(id);
}

void TweenManager::HandleSetTarget(const TweenRef& ref, Object* target) {
  Hot* h = Resolve(ref);
  // A node tween's target is its node.
  if (!h || (h->kind != kValue && h->kind != kSequence && h->kind != kCallback)) return;
  M(ref.index_).target = Weak<Object>(target);
  if (target)
    h->flags |= kHasTarget;
  else
    h->flags &= ~kHasTarget;
}

void TweenManager::HandleSetFlag(const TweenRef& ref, HandleFlag flag, bool on) {
  Hot* h = Resolve(ref);
  if (!h) return;
  const uint16_t bit = flag == HandleFlag::Relative ? kRelative : kUnscaled;
  if (on)
    h->flags |= bit;
  else
    h->flags &= ~bit;
}

void TweenManager::HandleFrom(const TweenRef& ref) {
  Hot* h = Resolve(ref);
  if (!h || (h->flags & kCaptured) || h->kind == kSequence || h->kind == kCallback || h->kind == kPath ||
      h->kind == kLocalPath || h->kind == kPunchScale || h->kind == kPunchPosition || h->kind == kPunchRotation)
    return;
  if (TargetGone(ref.index_)) return;
  h->flags |= kFrom;
  {
    PassGuard pass(passDepth_);  // the getter and setter run here: keep their slot
    Capture(ref.index_);
    Render(ref.index_, 0, 0);  // show the start value at once, even during a delay
  }
  if (passDepth_ == 0 && sweepPending_) Sweep();
}

void TweenManager::HandleSetCallback(const TweenRef& ref, int kind, TweenCallback&& callback) {
  if (!Resolve(ref)) return;
  Cold& c = C(ref.index_);
  (kind == 0 ? c.onComplete : kind == 1 ? c.onUpdate : c.onStart) = std::move(callback);
  Hot& h = H(ref.index_);
  if (kind == 1) h.flags = c.onUpdate ? (h.flags | kHasUpdate) : (h.flags & ~kHasUpdate);
}

void TweenManager::HandleAddToSequence(const TweenRef& seq, SequenceOp op, float at, const TweenRef& tween) {
  const Hot* s = Resolve(seq);
  if (!s || s->kind != kSequence) return;
  if (op == SequenceOp::Interval || op == SequenceOp::Prepend) {
    if (s->flags & kStarted) return;
    C(seq.index_).entries.push_back(Entry{static_cast<uint8_t>(op), kIdle, kNone, std::max(0.0f, at), 0, 0});
    return;
  }
  AddToSequence(seq.index_, static_cast<int>(op), std::max(0.0f, at), tween);
}

void TweenManager::HandleAddCallback(const TweenRef& seq, float at, TweenCallback&& callback) {
  const Hot* s = Resolve(seq);
  if (s && s->kind == kSequence) AddCallbackToSequence(seq.index_, at, std::move(callback));
}

TweenManager& Tweens() { return App::Current().Tweens(); }

}  // namespace ff
