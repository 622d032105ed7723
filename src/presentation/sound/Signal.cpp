/*
 * Holds a clip's samples and does the last steps on it: mixing, levelling and conversion to 16
 * bits. Finish goes last on the floats, before Pcm16, since later mixing would undo its level and
 * fades.
 */
#include "presentation/sound/Signal.h"

#include <algorithm>
#include <cmath>

namespace sfx {

Signal::Signal(float seconds) : samples_(static_cast<size_t>(std::max(0.0f, seconds) * kSampleRate), 0.0f) {}

void Signal::Mix(const Signal& other, float atSeconds, float gain) {
  const size_t offset = static_cast<size_t>(std::max(0.0f, atSeconds) * kSampleRate);
  if (samples_.size() < offset + other.Size()) samples_.resize(offset + other.Size(), 0.0f);
  for (size_t i = 0; i < other.Size(); ++i) samples_[offset + i] += other[i] * gain;
}

void Signal::Scale(float gain) {
  for (float& s : samples_) s *= gain;
}

float Signal::Peak() const {
  float p = 0;
  for (float s : samples_) p = std::max(p, std::fabs(s));
  return p;
}

float Signal::ShortTermLoudness() const {
  // 44100 * 30 / 1000 = 1323 samples; a shorter clip is measured as a whole.
  const size_t window = kSampleRate * 30 / 1000;
  if (samples_.size() < window) {
    double sum = 0;
    for (float s : samples_) sum += double(s) * s;
    return samples_.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / samples_.size()));
  }
  double sum = 0, best = 0;
  for (size_t i = 0; i < samples_.size(); ++i) {
    sum += double(samples_[i]) * samples_[i];
    // Drops the sample that leaves the window, so one pass is enough however long the window is.
    if (i >= window) sum -= double(samples_[i - window]) * samples_[i - window];
    if (i + 1 >= window) best = std::max(best, sum);
  }
  return static_cast<float>(std::sqrt(std::max(0.0, best) / window));
}

void Signal::Finish(float loudnessDb) {
  // One-pole high-pass at about 25 Hz.
  const float r = 1.0f - kTwoPi * 25.0f / kSampleRate;
  float prevIn = 0, prevOut = 0;
  for (float& s : samples_) {
    const float out = s - prevIn + r * prevOut;
    prevIn = s;
    prevOut = out;
    s = out;
  }
  // 176 samples at each end, or half the clip if that is less, so the two fades never overlap.
  const size_t edge = std::min(samples_.size() / 2, static_cast<size_t>(kSampleRate * 0.004f));
  for (size_t i = 0; i < edge; ++i) {
    const float g = 0.5f - 0.5f * std::cos(kPi * i / edge);
    samples_[i] *= g;
    samples_[samples_.size() - 1 - i] *= g;
  }
  // Measured after the filter and fades, as both change the level. A silent clip has nothing to
  // scale and would divide by zero.
  const float loud = ShortTermLoudness(), peak = Peak();
  if (loud <= 0 || peak <= 0) return;
  const float ceiling = std::pow(10.0f, -1.0f / 20.0f);
  // The smaller gain wins: with loudness 0.1, peak 0.5 and a target of -14 dB, 2.0 loses to 0.89 /
  // 0.5 = 1.78.
  Scale(std::min(std::pow(10.0f, loudnessDb / 20.0f) / loud, ceiling / peak));
}

std::vector<int16_t> Signal::Pcm16() const {
  std::vector<int16_t> out(samples_.size());
  for (size_t i = 0; i < samples_.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(samples_[i], -1.0f, 1.0f) * 32767.0f));
  return out;
}

}  // namespace sfx
