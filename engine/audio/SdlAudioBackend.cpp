#include "audio/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "audio/AudioClip.h"

namespace ff {
namespace {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// ALSA writes each step of a failed device lookup to standard error itself (eight lines
// with no sound card). SDL loads the library at run time; ours is the same copy, so its
// error handler, set to nothing here, is the one SDL's calls report to. What went wrong
// still comes back as SDL's error, which the audio system writes in its one line.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}
void QuietAlsa() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);  // kept for the process
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsaError);
  });
}
#else
void QuietAlsa() {}
#endif

int MixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * SDL_MIX_MAXVOLUME + 0.5f); }

// Holds the device's lock for a scope: the callback never sees a voice half changed.
struct DeviceLock {
  explicit DeviceLock(uint32_t d) : device(d) { SDL_LockAudioDevice(device); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device); }
  uint32_t device;
};
}  // namespace

// A clip's samples in the device's format.
struct SdlAudioBackend::Pcm {
  uint8_t* bytes = nullptr;
  uint32_t size = 0;
  ~Pcm() { SDL_free(bytes); }
};

bool SdlAudioBackend::Voice::Playing() const { return id != 0 && pcm && position < pcm->size; }

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
  std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
  QuietAlsa();
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return nullptr;
    }
    b->ownsSubsystem_ = true;
  }
  b->voices_.resize(kChannels);
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;  // about 12 ms: a tap is heard at once
  want.callback = &SdlAudioBackend::Callback;
  want.userdata = b.get();
  // No changes allowed: SDL converts the mix to whatever the device takes.
  b->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (b->device_ == 0) {
    error = SDL_GetError();
    if (b->ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    b->ownsSubsystem_ = false;
    return nullptr;
  }
  static uint64_t openings = 0;
  b->generation_ = ++openings;
  SDL_PauseAudioDevice(b->device_, 0);
  return b;
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::OpenOnWorker(std::string& error) {
  auto b = Open(error);
  SDL_TLSCleanup();
  return b;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (device_) SDL_CloseAudioDevice(device_);  // waits for a callback under way
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Callback(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlAudioBackend*>(self)->MixInto(stream, bytes);
}

void SdlAudioBackend::MixInto(uint8_t* stream, int bytes) {
  std::memset(stream, 0, static_cast<size_t>(bytes));  // 16-bit signed silence
  for (Voice& v : voices_) {
    if (!v.Playing()) continue;
    const uint32_t n = std::min(static_cast<uint32_t>(bytes), v.pcm->size - v.position);
    SDL_MixAudioFormat(stream, v.pcm->bytes + v.position, AUDIO_S16SYS, n, v.volume);
    v.position += n;
  }
}

// Converts the clip once into the device's format; the copy lives with the clip.
std::shared_ptr<const SdlAudioBackend::Pcm> SdlAudioBackend::Converted(const AudioClip& clip) {
  AudioClip::Prepared& p = clip.PreparedData();
  if (p.owner == generation_ && p.data) return std::static_pointer_cast<const Pcm>(p.data);
  p = {};
  const size_t bytes = clip.Samples().size() * sizeof(int16_t);
  if (bytes == 0) return nullptr;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.Channels()), clip.SampleRate(), AUDIO_S16SYS, 2,
                        kRate) < 0)
    return nullptr;
  auto pcm = std::make_shared<Pcm>();
  cvt.len = static_cast<int>(bytes);
  cvt.buf = static_cast<Uint8*>(SDL_malloc(bytes * static_cast<size_t>(cvt.len_mult)));
  if (!cvt.buf) return nullptr;
  pcm->bytes = cvt.buf;
  std::memcpy(cvt.buf, clip.Samples().data(), bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
  pcm->size = static_cast<uint32_t>(cvt.needed ? cvt.len_cvt : cvt.len);
  p.owner = generation_;
  p.data = pcm;
  return pcm;
}

VoiceId SdlAudioBackend::Play(const AudioClip& clip, float volume) {
  std::shared_ptr<const Pcm> pcm = Converted(clip);
  if (!pcm || pcm->size == 0) return 0;
  DeviceLock lock(device_);
  // The first free slot; with every slot busy, the sound started longest ago gives way.
  auto slot = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.Playing(); });
  if (slot == voices_.end())
    slot = std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) { return a.id < b.id; });
  *slot = {std::move(pcm), 0, MixVolume(volume), next_++};
  return slot->id;
}

SdlAudioBackend::Voice* SdlAudioBackend::Find(VoiceId voice) {
  if (voice == 0) return nullptr;
  for (Voice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

const SdlAudioBackend::Voice* SdlAudioBackend::Find(VoiceId voice) const {
  return const_cast<SdlAudioBackend*>(this)->Find(voice);
}

void SdlAudioBackend::Stop(VoiceId voice) {
  DeviceLock lock(device_);
  if (Voice* v = Find(voice)) *v = {};
}

void SdlAudioBackend::StopAll() {
  DeviceLock lock(device_);
  std::fill(voices_.begin(), voices_.end(), Voice{});
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const {
  DeviceLock lock(device_);
  const Voice* v = Find(voice);
  return v && v->Playing();
}

void SdlAudioBackend::SetVolume(VoiceId voice, float volume) {
  DeviceLock lock(device_);
  if (Voice* v = Find(voice)) v->volume = MixVolume(volume);
}

}  // namespace ff
