#include "audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "audio/AudioClip.h"

namespace ff {
namespace {
int MixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
  std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return nullptr;
    }
    b->ownsSubsystem_ = true;
  }
  // 512 frames is about 12 ms at 44.1 kHz: a tap is heard at once.
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 512) != 0) {
    error = Mix_GetError();
    if (b->ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    b->ownsSubsystem_ = false;
    return nullptr;
  }
  static uint64_t openings = 0;
  b->generation_ = ++openings;
  Mix_QuerySpec(&b->frequency_, &b->format_, &b->channels_);
  Mix_AllocateChannels(kChannels);
  b->owner_.assign(kChannels, 0);
  return b;
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::OpenOnWorker(std::string& error) {
  auto b = Open(error);
  SDL_TLSCleanup();
  return b;
}

SdlAudioBackend::~SdlAudioBackend() {
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Converts the clip once into the device's format. The chunk lives with the clip (freed
// by Mix_FreeChunk, which also silences any channel still playing it).
void* SdlAudioBackend::ChunkFor(const AudioClip& clip) {
  AudioClip::Prepared& p = clip.PreparedData();
  if (p.owner == generation_ && p.data) return p.data.get();
  p = {};
  const size_t bytes = clip.Samples().size() * sizeof(int16_t);
  if (bytes == 0) return nullptr;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.Channels()), clip.SampleRate(), format_,
                        static_cast<Uint8>(channels_), frequency_) < 0)
    return nullptr;
  cvt.len = static_cast<int>(bytes);
  cvt.buf = static_cast<Uint8*>(SDL_malloc(bytes * static_cast<size_t>(cvt.len_mult)));
  if (!cvt.buf) return nullptr;
  std::memcpy(cvt.buf, clip.Samples().data(), bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    SDL_free(cvt.buf);
    return nullptr;
  }
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(cvt.buf, static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len));
  if (!chunk) {
    SDL_free(cvt.buf);
    return nullptr;
  }
  chunk->allocated = 1;  // hand the buffer to Mix_FreeChunk
  p.owner = generation_;
  p.data = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
  return chunk;
}

VoiceId SdlAudioBackend::Play(const AudioClip& clip, float volume) {
  auto* chunk = static_cast<Mix_Chunk*>(ChunkFor(clip));
  if (!chunk) return 0;
  int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel < 0) {
    // Every channel busy: the sound started longest ago gives way (lowest voice id).
    int oldest = 0;
    for (int c = 1; c < kChannels; ++c)
      if (owner_[c] < owner_[oldest]) oldest = c;
    Mix_HaltChannel(oldest);
    channel = Mix_PlayChannel(oldest, chunk, 0);
    if (channel < 0) return 0;
  }
  Mix_Volume(channel, MixVolume(volume));
  const VoiceId id = next_++;
  owner_[channel] = id;
  return id;
}

int SdlAudioBackend::ChannelOf(VoiceId voice) const {
  if (voice == 0) return -1;
  for (int c = 0; c < kChannels; ++c)
    if (owner_[c] == voice) return c;
  return -1;
}

void SdlAudioBackend::Stop(VoiceId voice) {
  const int c = ChannelOf(voice);
  if (c < 0) return;
  Mix_HaltChannel(c);
  owner_[c] = 0;
}

void SdlAudioBackend::StopAll() {
  Mix_HaltChannel(-1);
  std::fill(owner_.begin(), owner_.end(), 0);
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const {
  const int c = ChannelOf(voice);
  return c >= 0 && Mix_Playing(c) != 0;
}

void SdlAudioBackend::SetVolume(VoiceId voice, float volume) {
  const int c = ChannelOf(voice);
  if (c >= 0) Mix_Volume(c, MixVolume(volume));
}

}  // namespace ff
