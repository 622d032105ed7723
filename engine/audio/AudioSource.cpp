/*
 * Keeps one voice handle per source and passes plays, stops and volume changes to the shared
 * AudioSystem, with zero meaning there is nothing to stop.
 */
#include "audio/AudioSource.h"

#include <algorithm>

#include "audio/AudioSystem.h"
#include "scene/Node.h"

namespace ff {

AudioSource::~AudioSource() { Stop(); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (voice_) AudioSystem::Instance().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
  if (!clip_ || !Enabled() || !NodePtr() || !GetNode().ActiveInHierarchy()) return;
  // Stopping only after the checks means a refused Play leaves an earlier voice running.
  Stop();
  voice_ = AudioSystem::Instance().Play(*clip_, volume_);
}

void AudioSource::Stop() {
  if (!voice_) return;
  AudioSystem::Instance().Stop(voice_);
  voice_ = 0;
}

bool AudioSource::IsPlaying() const { return AudioSystem::Instance().IsPlaying(voice_); }

}  // namespace ff
