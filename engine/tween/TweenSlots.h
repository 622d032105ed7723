#pragma once
// The slot records of TweenManager and the small helpers its source files share. Private
// to engine/tween/: included by the manager's own sources only.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/Object.h"
#include "tween/TweenManager.h"

namespace ff {
namespace tween_slots {

constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
// Frame times are summed in float; a tween due within 10 µs counts as due, so a 0.30 s
// tween ends on the ninth 1/30 s frame however the sum rounds.
constexpr float kEps = 1e-5f;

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

inline bool HasChild(uint8_t op) { return op != kInterval && op != kPrepend; }

inline Vec3 V3(const float* p) { return {p[0], p[1], p[2]}; }
inline void Put(float* p, Vec3 v) {
  p[0] = v.x;
  p[1] = v.y;
  p[2] = v.z;
}

}  // namespace tween_slots

// What the frame loop reads, in one cache line.
struct alignas(64) TweenManager::Hot {
  float time = 0;  // seconds since creation, delay included (top level only)
  float delay = 0;
  float duration = 0;  // one loop
  float invDuration = 0;
  int32_t loops = 1;  // -1: endless
  uint32_t id = 0;    // interned id key, 0: none
  uint8_t kind = tween_slots::kValue;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  uint8_t axis = 0;
  uint8_t state = tween_slots::kFree;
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
  uint32_t parent = tween_slots::kNone;
};

struct TweenManager::Chunk {
  Hot hot[tween_slots::kChunkSize];
  ValueSetter setter[tween_slots::kChunkSize];
  Meta meta[tween_slots::kChunkSize];
  Cold cold[tween_slots::kChunkSize];
};

// Marks a pass during which callbacks may run: slots are swept (recycled) only when
// the outermost pass ends, so no callback's own storage is freed under it.
struct TweenPassGuard {
  int& depth;
  explicit TweenPassGuard(int& d) : depth(d) { ++depth; }
  ~TweenPassGuard() { --depth; }
};

inline TweenManager::Hot& TweenManager::H(uint32_t i) const {
  return chunks_[i >> tween_slots::kChunkBits]->hot[i & (tween_slots::kChunkSize - 1)];
}
inline TweenManager::Cold& TweenManager::C(uint32_t i) const {
  return chunks_[i >> tween_slots::kChunkBits]->cold[i & (tween_slots::kChunkSize - 1)];
}
inline TweenManager::Meta& TweenManager::M(uint32_t i) const {
  return chunks_[i >> tween_slots::kChunkBits]->meta[i & (tween_slots::kChunkSize - 1)];
}
inline TweenManager::ValueSetter& TweenManager::S(uint32_t i) const {
  return chunks_[i >> tween_slots::kChunkBits]->setter[i & (tween_slots::kChunkSize - 1)];
}

inline bool TweenManager::TargetGone(uint32_t i) const {
  return (H(i).flags & tween_slots::kHasTarget) && !M(i).target.Get();
}

inline void TweenManager::Locate(uint32_t i, float played, bool nested, int& loop, float& ratio) const {
  const Hot& h = H(i);
  int loops = h.loops;
  if (loops < 0 && nested) loops = 1;
  const float d = h.kind == tween_slots::kSequence ? C(i).seqDuration : h.duration;
  if (d <= 0) {
    loop = loops < 0 ? 0 : loops - 1;
    ratio = 1;
    return;
  }
  if (loops >= 0 && played >= d * static_cast<float>(loops) - tween_slots::kEps) {
    loop = loops - 1;
    ratio = 1;
    return;
  }
  // played >= 0, so truncation is floor; the reciprocal saves a division per frame.
  const float x = played * (h.kind == tween_slots::kSequence ? 1 / d : h.invDuration);
  loop = static_cast<int>(x);
  ratio = std::min(x - static_cast<float>(loop), 1.0f);
}

inline void TweenManager::RenderValue(const Hot& h, const ValueSetter& setter, int loop, float ratio) {
  const bool back = h.loopType == LoopType::Yoyo && (loop & 1);
  const float e = Evaluate(h.ease, back ? 1 - ratio : ratio);
  const float k = e + (h.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f);
  float v[4];
  for (int c = 0; c < 4; ++c) v[c] = h.from[c] + (h.to[c] - h.from[c]) * k;  // unused lanes are zero
  setter(v);
}

}  // namespace ff
