#pragma once
#include <cstdint>
#include <string_view>

namespace sfx {

// Seeded white noise (xorshift32). Each clip seeds its own from its name, so one clip's
// sound never changes because another clip was added or edited.
class Noise {
 public:
  explicit Noise(std::string_view seedName) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (char c : seedName) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    state_ = h ? h : 1;
  }
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in [0, 1).
  float Unit() { return (Next() >> 8) * (1.0f / 16777216.0f); }
  // Uniform in [-1, 1).
  float Bipolar() { return Unit() * 2 - 1; }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

 private:
  uint32_t state_;
};

}  // namespace sfx
