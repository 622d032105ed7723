#pragma once
#include <vector>

#include "audio/AudioBackend.h"

namespace ff {

// Plays nothing, but keeps every voice "playing" for its clip's length of frame time, so
// headless runs and tests see the same IsPlaying answers as a real device would give.
class SilentAudioBackend : public AudioBackend {
 public:
  std::string_view Name() const override { return "silent"; }
  VoiceId Play(const AudioClip& clip, float volume) override;
  void Stop(VoiceId voice) override;
  void StopAll() override { voices_.clear(); }
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId, float) override {}
  void Update(float realSeconds) override;

 private:
  struct Voice {
    VoiceId id;
    float remaining;
  };
  std::vector<Voice> voices_;
  VoiceId next_ = 1;
};

}  // namespace ff
