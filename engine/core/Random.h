#pragma once
#include <cstdint>

namespace ff {

// Seeded random numbers (xoshiro128** over a splitmix64-expanded seed): the same seed
// gives the same sequence on every platform.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  // Uniform integer in [min, max): 30 to 40 gives 30..39; equal bounds (or max < min)
  // give min.
  int Range(int min, int max);
  // Uniform float in [min, max].
  float Range(float min, float max);
  // Uniform float in [0, 1).
  float Value();
  uint32_t NextU32();

 private:
  uint32_t s_[4];
};

}  // namespace ff
