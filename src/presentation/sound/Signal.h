#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sfx {

constexpr int kSampleRate = 44100;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;

// A mono clip being built, as floats in -1..1 at kSampleRate.
class Signal {
 public:
  explicit Signal(float seconds = 0);

  size_t Size() const { return samples_.size(); }
  float Duration() const { return static_cast<float>(samples_.size()) / kSampleRate; }
  float& operator[](size_t i) { return samples_[i]; }
  float operator[](size_t i) const { return samples_[i]; }
  const std::vector<float>& Samples() const { return samples_; }

  // Adds `other` scaled by `gain`, starting `atSeconds` in; grows to fit.
  void Mix(const Signal& other, float atSeconds, float gain = 1);
  void Scale(float gain);
  float Peak() const;
  // Loudest RMS over any 30 ms window: how loud the clip sounds at its strongest.
  float ShortTermLoudness() const;

  // Takes out DC and sub-sonic drift, rounds off the first and last few milliseconds so
  // no clip starts or ends with a click, then sets the level: the loudest 30 ms reach
  // `loudnessDb` RMS unless the peak would pass -1 dBFS first.
  void Finish(float loudnessDb);
  // The samples as 16-bit PCM, clamped: what the game plays and the WAV files hold.
  std::vector<int16_t> Pcm16() const;

 private:
  std::vector<float> samples_;
};

}  // namespace sfx
