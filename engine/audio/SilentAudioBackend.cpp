/*
 * Play records a clip's length, Update counts it down, and a voice counts as playing while its
 * record remains in the list.
 */
#include "audio/SilentAudioBackend.h"

#include <algorithm>

#include "audio/AudioClip.h"

namespace ff {

VoiceId SilentAudioBackend::Play(const AudioClip& clip, float) {
  const VoiceId id = next_++;
  // An empty clip still uses up an id but is not playing even before the next Update.
  if (clip.Length() > 0) voices_.push_back({id, clip.Length()});
  return id;
}

void SilentAudioBackend::Stop(VoiceId voice) {
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool SilentAudioBackend::IsPlaying(VoiceId voice) const {
  return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

void SilentAudioBackend::Update(float realSeconds) {
  for (Voice& v : voices_) v.remaining -= realSeconds;
  std::erase_if(voices_, [](const Voice& v) { return v.remaining <= 0; });
}

}  // namespace ff
