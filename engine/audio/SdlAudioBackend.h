#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"

namespace ff {

// Plays on the default output device through SDL's audio callback, mixing up to
// kChannels sounds itself (16-bit stereo at 44.1 kHz; SDL converts to what the device
// takes). No mixer library: the game makes its clips itself.
class SdlAudioBackend : public AudioBackend {
 public:
  static constexpr int kChannels = 24;
  static constexpr int kRate = 44100;

  // Opens the device; null with the reason in `error` when there is none (no sound card,
  // no audio server, a CI machine).
  static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
  // Open from a thread SDL did not make and that ends soon after: SDL's data for this
  // thread (its error text) is freed before returning, as SDL would not free it.
  static std::unique_ptr<SdlAudioBackend> OpenOnWorker(std::string& error);
  ~SdlAudioBackend() override;

  std::string_view Name() const override { return "SDL audio"; }
  VoiceId Play(const AudioClip& clip, float volume) override;
  void Stop(VoiceId voice) override;
  void StopAll() override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;

 private:
  struct Pcm;
  struct Voice {
    std::shared_ptr<const Pcm> pcm;  // held until the slot is reused, never freed by the callback
    uint32_t position = 0;           // bytes mixed so far
    int volume = 0;                  // 0..128
    VoiceId id = 0;
    bool Playing() const;
  };

  SdlAudioBackend() = default;
  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;
  std::shared_ptr<const Pcm> Converted(const AudioClip& clip);
  static void Callback(void* self, uint8_t* stream, int bytes);
  // What the device callback does: the playing voices summed into `stream` (interleaved
  // 16-bit stereo), each scaled by its volume, clipped at full scale, moved on by what
  // was mixed. The device is locked meanwhile.
  void MixInto(uint8_t* stream, int bytes);

  uint32_t device_ = 0;
  uint64_t generation_ = 0;  // which opening of the device this is
  bool ownsSubsystem_ = false;
  std::vector<Voice> voices_;
  VoiceId next_ = 1;
};

}  // namespace ff
