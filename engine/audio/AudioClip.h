#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ff {

// A sound held in memory as interleaved 16-bit samples, read from a WAV file or made.
class AudioClip {
 public:
  // Reads a RIFF/WAVE file: integer PCM of 8, 16, 24 or 32 bits or 32-bit float, any
  // channel count up to 8. On failure returns null and sets `error` to one line naming
  // the file and the fault.
  static std::shared_ptr<AudioClip> Load(const std::string& path, std::string& error);
  // Parses WAV bytes already in memory; `name` is used in messages and as the clip's name.
  static std::shared_ptr<AudioClip> FromWavBytes(std::string name, const std::vector<uint8_t>& bytes,
                                                 std::string& error);
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples, int sampleRate,
                                                int channels);

  // The name the game asks for ("flip"); for a file read, its name without folder and
  // extension.
  const std::string& Name() const { return name_; }
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  size_t FrameCount() const { return channels_ ? samples_.size() / channels_ : 0; }
  float Length() const { return sampleRate_ ? static_cast<float>(FrameCount()) / sampleRate_ : 0.0f; }
  const std::vector<int16_t>& Samples() const { return samples_; }

  // A backend's converted copy of the samples (for the SDL device, the samples in the
  // device's format), made on first play and freed with the clip (a voice still playing
  // it keeps it until the voice is done). `owner` tells device openings
  // apart so a reopened device never plays a chunk made for another format.
  struct Prepared {
    uint64_t owner = 0;
    std::shared_ptr<void> data;
  };
  Prepared& PreparedData() const { return prepared_; }

 private:
  friend class AudioSystem;  // fills the clips it handed out before their samples were made
  AudioClip() = default;

  std::string name_;
  int sampleRate_ = 0;
  int channels_ = 0;
  std::vector<int16_t> samples_;
  mutable Prepared prepared_;
};

}  // namespace ff
