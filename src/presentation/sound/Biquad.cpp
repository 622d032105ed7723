/*
 * Filters a sound one sample at a time from its last two inputs and outputs. Set replaces the
 * coefficients and leaves that history alone.
 */
#include "presentation/sound/Biquad.h"

#include <algorithm>
#include <cmath>

#include "presentation/sound/Signal.h"

namespace sfx {

void Biquad::Set(float frequency, float q) {
  // Keeps the frequency below half the sample rate, at most 19845 Hz; q has a floor because alpha
  // divides by it.
  const float f = std::clamp(frequency, 10.0f, kSampleRate * 0.45f);
  const float w = kTwoPi * f / kSampleRate;
  const float cw = std::cos(w), alpha = std::sin(w) / (2 * std::max(q, 0.05f));
  float b0, b1, b2;
  switch (type_) {
    case Type::LowPass: b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2; break;
    case Type::HighPass: b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2; break;
    default: b0 = alpha; b1 = 0; b2 = -alpha; break;  // band-pass, 0 dB peak gain
  }
  // Dividing by a0 here spares Process a division.
  const float a0 = 1 + alpha;
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = -2 * cw / a0;
  a2_ = (1 - alpha) / a0;
}

float Biquad::Process(float x) {
  const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

}  // namespace sfx
