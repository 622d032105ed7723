#pragma once

namespace sfx {

// Second-order filter (the usual audio-cookbook forms). The frequency may be changed
// every sample for sweeps; the state carries over so sweeps stay smooth.
class Biquad {
 public:
  enum class Type { LowPass, HighPass, BandPass };

  Biquad(Type type, float frequency, float q) : type_(type) { Set(frequency, q); }
  void Set(float frequency, float q);
  float Process(float x);

 private:
  Type type_;
  float b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace sfx
