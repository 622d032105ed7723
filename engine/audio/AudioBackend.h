#pragma once
#include <cstdint>
#include <string_view>

namespace ff {

class AudioClip;

// Handle of one playing sound. 0 means "not playing"; handles are never reused.
using VoiceId = uint64_t;

// Where sounds go: a real device or nowhere. The audio system owns one at a time.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view Name() const = 0;
  // Starts `clip` from its beginning at `volume` (0..1); returns 0 when it cannot play.
  virtual VoiceId Play(const AudioClip& clip, float volume) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void StopAll() = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  // Real seconds since the last frame. A device keeps its own time; the silent backend
  // ends its voices when their clip's length has passed here.
  virtual void Update(float realSeconds) { (void)realSeconds; }
};

}  // namespace ff
