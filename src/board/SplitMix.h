#pragma once
#include <cstdint>

// SplitMix64: fixed across platforms and standard libraries, unlike the std
// distributions, so solver samples and generated tables are the same everywhere.
class SplitMix {
 public:
  explicit SplitMix(uint64_t seed) : s_(seed) {}
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n).
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>((static_cast<unsigned __int128>(Next()) * n) >> 64); }
  int Below(int n) { return static_cast<int>(Below(static_cast<uint32_t>(n))); }

 private:
  uint64_t s_;
};
