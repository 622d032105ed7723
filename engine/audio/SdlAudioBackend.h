#pragma once
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"

namespace ff {

// Plays through SDL_mixer on the default output device, mixing up to kChannels sounds.
class SdlAudioBackend : public AudioBackend {
 public:
  static constexpr int kChannels = 24;

  // Opens the device; null with the reason in `error` when there is none (no sound card,
  // no audio server, a CI machine).
  static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
  // Open from a thread SDL did not make and that ends soon after: SDL's data for this
  // thread (its error text) is freed before returning, as SDL would not free it.
  static std::unique_ptr<SdlAudioBackend> OpenOnWorker(std::string& error);
  ~SdlAudioBackend() override;

  std::string_view Name() const override { return "SDL_mixer"; }
  VoiceId Play(const AudioClip& clip, float volume) override;
  void Stop(VoiceId voice) override;
  void StopAll() override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;

 private:
  SdlAudioBackend() = default;
  int ChannelOf(VoiceId voice) const;
  void* ChunkFor(const AudioClip& clip);

  uint64_t generation_ = 0;  // which opening of the device this is
  bool ownsSubsystem_ = false;
  int frequency_ = 0;
  uint16_t format_ = 0;
  int channels_ = 0;
  std::vector<VoiceId> owner_;  // voice playing on each mixer channel
  VoiceId next_ = 1;
};

}  // namespace ff
