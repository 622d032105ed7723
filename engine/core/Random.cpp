/*
 * Expands a 64-bit seed into four state words, then steps that state once per NextU32 call. The
 * integer and float draws all go through NextU32, so adding or dropping one shifts every later
 * result. A Range whose bounds are equal or reversed returns early and consumes nothing.
 */
#include "core/Random.h"

namespace ff {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  const uint64_t a = SplitMix(seed), b = SplitMix(seed);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  // Forcing one bit on rules out an all-zero state, which the xor and rotate steps could never
  // leave.
  s_[3] = static_cast<uint32_t>(b >> 32) | 1u;
}

uint32_t Random::NextU32() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Lemire's multiply-shift, with rejection so every value is equally likely.
  uint64_t m = static_cast<uint64_t>(NextU32()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span: for span 10 it is 6, so products whose low half is 0 to 5 are
    // redrawn.
    const uint32_t threshold = static_cast<uint32_t>((0x100000000ULL - span) % span);
    while (low < threshold) {
      m = static_cast<uint64_t>(NextU32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(min + static_cast<int64_t>(m >> 32));
}

float Random::Value() { return (NextU32() >> 8) * (1.0f / 16777216.0f); }

float Random::Range(float min, float max) {
  if (max <= min) return min;
  // Inclusive of max, as a float range in a game engine usually is.
  const float t = (NextU32() >> 8) * (1.0f / 16777215.0f);
  return min + (max - min) * t;
}

}  // namespace ff
