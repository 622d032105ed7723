#pragma once
#include <memory>

#include "audio/AudioBackend.h"
#include "scene/Component.h"

namespace ff {

class AudioClip;

// Plays one clip on its node. Each Play() starts the clip from the beginning, cutting
// this source's previous play; disabling or destroying the source stops it.
class AudioSource : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(std::shared_ptr<AudioClip> clip, float volume = 1) : clip_(std::move(clip)) {
    SetVolume(volume);
  }
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  void SetClip(std::shared_ptr<AudioClip> clip);
  float Volume() const { return volume_; }
  void SetVolume(float volume);

  // Does nothing without a clip or while the source or its node is inactive.
  void Play();
  void Stop();
  bool IsPlaying() const;
  // The voice of the latest play (0 before the first or after Stop).
  VoiceId Voice() const { return voice_; }

  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }

 private:
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  VoiceId voice_ = 0;
};

}  // namespace ff
