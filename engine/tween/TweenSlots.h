#pragma once
// The slot records of TweenManager that only its own sources use (the hot records are in
// TweenManager.h's TweenManagerInline.h), and the helpers they share. Private to
// engine/tween/.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/Object.h"
#include "tween/TweenManager.h"

namespace ff {
namespace tween_slots {

inline bool HasChild(uint8_t op) { return op != kInterval && op != kPrepend; }

inline Vec3 V3(const float* p) { return {p[0], p[1], p[2]}; }
inline void Put(float* p, Vec3 v) {
  p[0] = v.x;
  p[1] = v.y;
  p[2] = v.z;
}

}  // namespace tween_slots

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
  ValueRun run = nullptr;      // value tweens: the run player for their setter's type
  std::vector<Entry> entries;  // sequence timeline; capacity kept across reuse
  std::vector<Vec3> path;      // start, then control1, control2, end per segment
  std::vector<float> pathLength;
  float seqDuration = 0;
  float lastTime = 0;
  int lastLoop = 0;
  uint32_t parent = tween_slots::kNone;
};

struct TweenManager::Chunk {
  Cold cold[tween_slots::kChunkSize];
};

// Marks a pass during which callbacks may run: slots are swept (recycled) only when
// the outermost pass ends, so no callback's own storage is freed under it.
struct TweenPassGuard {
  int& depth;
  explicit TweenPassGuard(int& d) : depth(d) { ++depth; }
  ~TweenPassGuard() { --depth; }
};

inline TweenManager::Cold& TweenManager::C(uint32_t i) const {
  return chunks_[i >> tween_slots::kChunkBits]->cold[i & (tween_slots::kChunkSize - 1)];
}

inline void TweenManager::SetEnd(Hot& h) {
  h.end = !(h.duration > 0) ? -std::numeric_limits<float>::infinity()
          : h.loops < 0     ? std::numeric_limits<float>::infinity()
                            : h.duration * static_cast<float>(h.loops) - tween_slots::kEps;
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
  for (int c = 0; c < 4; ++c) v[c] = h.from[c] + h.to[c] * k;  // unused lanes are zero
  setter(v);
}

}  // namespace ff
