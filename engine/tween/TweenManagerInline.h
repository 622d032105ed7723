#pragma once
// The part of TweenManager's slot layout that the frame loop's inlined value runs need,
// included at the end of TweenManager.h. The rest of the layout is in TweenSlots.h.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>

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

}  // namespace tween_slots

// What the frame loop reads, in one cache line.
struct alignas(64) TweenManager::Hot {
  float time = 0;  // seconds played, negative while the delay runs (top level only)
  float delay = 0;
  float duration = 0;  // one loop
  float invDuration = 0;
  int32_t loops = 1;  // -1: endless
  // Seconds played (delay excluded) at which it completes, set when it starts: infinite
  // when endless, -infinite when it has no length (such a tween never plays in a run).
  float end = -std::numeric_limits<float>::infinity();
  uint8_t kind = tween_slots::kValue;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  uint8_t axis = 0;
  uint8_t state = tween_slots::kFree;
  uint8_t components = 0;
  uint16_t flags = 0;
  float from[4]{};
  // The given value until captured; then the end, or for value tweens the change from
  // `from`. Punches: to[3] elasticity, from[3] vibrato.
  float to[4]{};
};

struct TweenManager::Meta {
  Weak<Object> target;
  uint32_t generation = 1;
  uint32_t id = 0;  // interned id key, 0: none
};

struct TweenManager::ChunkHead {
  Hot hot[tween_slots::kChunkSize];
  ValueSetter setter[tween_slots::kChunkSize];
  Meta meta[tween_slots::kChunkSize];
};

inline TweenManager::Hot& TweenManager::H(uint32_t i) const {
  return heads_[i >> tween_slots::kChunkBits]->hot[i & (tween_slots::kChunkSize - 1)];
}
inline TweenManager::Meta& TweenManager::M(uint32_t i) const {
  return heads_[i >> tween_slots::kChunkBits]->meta[i & (tween_slots::kChunkSize - 1)];
}
inline TweenManager::ValueSetter& TweenManager::S(uint32_t i) const {
  return heads_[i >> tween_slots::kChunkBits]->setter[i & (tween_slots::kChunkSize - 1)];
}
inline bool TweenManager::TargetGone(uint32_t i) const {
  return (H(i).flags & tween_slots::kHasTarget) && !M(i).target.Get();
}

// Plays the running value tweens from active_[k] on while they are mid-way, have no
// callback due and set through a D, calling D directly; returns where it stopped, for
// the general loop to take over. Same order, same arithmetic as RenderValue. Each
// stretch that also shares its ease, loop type and clock is played by a loop built for
// exactly that (RunShaped), so per tween only the data differ.
template <class D>
size_t TweenManager::RunValues(TweenManager& m, size_t k, size_t n, float deltaTime, float unscaledDeltaTime) {
  using Shaped = size_t (*)(TweenManager&, size_t, size_t, float, bool);
  static constexpr Shaped kShapes[3][3] = {
      {&RunShaped<D, 0, LoopType::Restart>, &RunShaped<D, 0, LoopType::Yoyo>, &RunShaped<D, 0, LoopType::Incremental>},
      {&RunShaped<D, 1, LoopType::Restart>, &RunShaped<D, 1, LoopType::Yoyo>, &RunShaped<D, 1, LoopType::Incremental>},
      {&RunShaped<D, 2, LoopType::Restart>, &RunShaped<D, 2, LoopType::Yoyo>, &RunShaped<D, 2, LoopType::Incremental>},
  };
  static_assert(static_cast<int>(LoopType::Restart) == 0 && static_cast<int>(LoopType::Yoyo) == 1 &&
                static_cast<int>(LoopType::Incremental) == 2);
  for (;;) {
    const Hot& h = m.H(m.active_[k]);
    const bool unscaled = h.flags & tween_slots::kUnscaled;
    const int easeClass = h.ease == Ease::OutQuad ? 0 : h.ease == Ease::Linear ? 1 : 2;
    const size_t next = kShapes[easeClass][static_cast<int>(h.loopType)](m, k, n, unscaled ? unscaledDeltaTime : deltaTime,
                                                                          unscaled);
    if (next == k || next == n) return next;
    k = next;
  }
}

// One stretch of RunValues: tweens eased OutQuad (EaseClass 0), Linear (1) or by any
// ease (2, evaluated per tween), looping as Loop, on the clock `unscaled` says.
template <class D, int EaseClass, LoopType Loop>
size_t TweenManager::RunShaped(TweenManager& m, size_t k, size_t n, float dt, bool unscaled) {
  using namespace tween_slots;
  // What a tween must be to play here, compared as two words of its record: kind, ease,
  // loop type, axis; then state, components, flags.
  static_assert(std::endian::native == std::endian::little);
  static_assert(offsetof(Hot, ease) == offsetof(Hot, kind) + 1 && offsetof(Hot, loopType) == offsetof(Hot, kind) + 2 &&
                offsetof(Hot, state) == offsetof(Hot, kind) + 4 && offsetof(Hot, flags) == offsetof(Hot, kind) + 6);
  const uint32_t looksMask = (EaseClass == 2 ? 0u : 0xffu << 8) | 0xffu << 16;
  const uint32_t looks = (EaseClass == 0   ? static_cast<uint32_t>(Ease::OutQuad) << 8
                          : EaseClass == 1 ? static_cast<uint32_t>(Ease::Linear) << 8
                                           : 0u) |
                         static_cast<uint32_t>(Loop) << 16;
  const uint32_t stateMask = 0xffu | static_cast<uint32_t>(kStarted | kHasUpdate | kNested | kUnscaled) << 16;
  const uint32_t state = kAlive | static_cast<uint32_t>(kStarted | (unscaled ? kUnscaled : 0)) << 16;
  uint32_t chunkIndex = kNone;
  ChunkHead* chunk = nullptr;  // chunks never move, so this stays valid while setters start tweens
  for (; k < n; ++k) {
    const uint32_t i = m.active_[k];
    if (i >> kChunkBits != chunkIndex) {
      chunkIndex = i >> kChunkBits;
      chunk = m.heads_[chunkIndex].get();
    }
    const uint32_t j = i & (kChunkSize - 1);
    Hot& h = chunk->hot[j];
    ValueSetter& setter = chunk->setter[j];
    uint32_t words[2];
    std::memcpy(words, &h.kind, sizeof words);
    if (!setter.template Holds<D>() || (words[0] & looksMask) != looks || (words[1] & stateMask) != state) return k;
    if ((h.flags & kHasTarget) && !chunk->meta[j].target.Get()) return k;
    const float played = h.time + dt;
    if (!(played < h.end)) return k;  // completes this frame
    h.time = played;
    const float x = std::max(0.0f, played) * h.invDuration;
    const int loop = static_cast<int>(x);
    float u = x - static_cast<float>(loop);
    if constexpr (Loop == LoopType::Yoyo) {
      if (loop & 1) u = 1 - u;
    }
    // u is within [0, 1], where OutQuad and Linear need none of Evaluate's clamping.
    float e;
    if constexpr (EaseClass == 0)
      e = u * (2 - u);
    else if constexpr (EaseClass == 1)
      e = u;
    else
      e = Evaluate(h.ease, u);
    if constexpr (Loop == LoopType::Incremental) e += static_cast<float>(loop);
    float v[4];
    for (int c = 0; c < 4; ++c) v[c] = h.from[c] + h.to[c] * e;
    setter.template Get<D>()(v);
  }
  return k;
}

}  // namespace ff
