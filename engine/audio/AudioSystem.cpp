#include "audio/AudioSystem.h"

#include <algorithm>

#include "audio/AudioClip.h"
#include "audio/SdlAudioBackend.h"
#include "audio/SilentAudioBackend.h"
#include "core/Log.h"

#ifndef FF_SOUND_DIR
#define FF_SOUND_DIR "data/Sounds"
#endif

namespace ff {
namespace {
std::string& SoundDirSetting() {
  static std::string dir = FF_SOUND_DIR;
  return dir;
}
}  // namespace

AudioSystem& AudioSystem::Instance() {
  static AudioSystem system;
  return system;
}

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {}

bool AudioSystem::OpenDevice() {
  if (!IsSilent()) return true;
  std::string error;
  auto device = SdlAudioBackend::Open(error);
  if (!device) {
    Log::Warning("no sound device ({}); sounds are silent", error);
    return false;
  }
  SetBackend(std::move(device));
  return true;
}

void AudioSystem::UseSilent() {
  if (!IsSilent()) SetBackend(std::make_unique<SilentAudioBackend>());
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) backend = std::make_unique<SilentAudioBackend>();
  backend_->StopAll();
  backend_ = std::move(backend);
}

bool AudioSystem::IsSilent() const { return dynamic_cast<const SilentAudioBackend*>(backend_.get()) != nullptr; }

VoiceId AudioSystem::Play(const AudioClip& clip, float volume) {
  ++totalPlays_;
  auto it = counts_.find(clip.Name());
  if (it == counts_.end()) it = counts_.emplace(clip.Name(), 0).first;
  ++it->second;
  recent_[(recentHead_ + recentCount_) % kRecentPlays] = clip.Name();
  if (recentCount_ < kRecentPlays) ++recentCount_;
  else recentHead_ = (recentHead_ + 1) % kRecentPlays;
  return backend_->Play(clip, std::clamp(volume, 0.0f, 1.0f) * masterVolume_);
}

void AudioSystem::Stop(VoiceId voice) { backend_->Stop(voice); }
void AudioSystem::StopAll() { backend_->StopAll(); }
bool AudioSystem::IsPlaying(VoiceId voice) const { return voice != 0 && backend_->IsPlaying(voice); }
void AudioSystem::SetVolume(VoiceId voice, float volume) {
  backend_->SetVolume(voice, std::clamp(volume, 0.0f, 1.0f) * masterVolume_);
}
void AudioSystem::Update(float realSeconds) { backend_->Update(realSeconds); }
void AudioSystem::SetMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

int AudioSystem::PlayCount(std::string_view clipName) const {
  auto it = counts_.find(clipName);
  return it == counts_.end() ? 0 : it->second;
}

std::deque<std::string> AudioSystem::RecentPlays() const {
  std::deque<std::string> out;
  for (size_t i = 0; i < recentCount_; ++i) out.push_back(recent_[(recentHead_ + i) % kRecentPlays]);
  return out;
}

void AudioSystem::ClearPlayLog() {
  counts_.clear();
  recentHead_ = recentCount_ = 0;
  totalPlays_ = 0;
}

std::string AudioSystem::SoundDirectory() { return SoundDirSetting(); }
void AudioSystem::SetSoundDirectory(std::string dir) { SoundDirSetting() = std::move(dir); }

std::shared_ptr<AudioClip> AudioSystem::Clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  std::string error;
  auto clip = AudioClip::Load(SoundDirectory() + "/" + name + ".wav", error);
  if (!clip) Log::Error("{}", error);
  clips_.emplace(name, clip);  // a failure is kept too, so it is reported once
  return clip;
}

}  // namespace ff
