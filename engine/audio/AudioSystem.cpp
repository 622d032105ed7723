/*
 * Sends every sound to one owned backend, which is silent until a device opens, and keeps a cache
 * of clips by name and a log of plays. OpenDeviceInBackground puts empty clips in the cache and
 * starts a worker that makes their samples, waits for the second Update and opens the device;
 * HandOver then fills those same clips on the main thread. Without threads, Update makes one clip
 * a frame instead and the device opens last. The worker shares probe_, cancel_ and opened_ with
 * the other methods, under workMutex_ or after a join.
 */
#include "audio/AudioSystem.h"

#include <algorithm>

#include "audio/AudioClip.h"
#include "audio/SdlAudioBackend.h"
#include "audio/SilentAudioBackend.h"
#include "core/Log.h"
#include "core/Threads.h"
#include "platform/MainThreadDispatcher.h"

namespace ff {

AudioSystem& AudioSystem::Instance() {
  static AudioSystem system;
  return system;
}

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() {
  // Destroying a thread that is still joinable ends the program, so it is joined here first.
  if (worker_.joinable()) Shutdown();
}

bool AudioSystem::OpenDevice() {
  if (!IsSilent()) return true;
  std::string error;
  auto device = SdlAudioBackend::Open(error);
  if (!device) {
    Log::Alert("no sound device ({}); the game runs silent", error);
    return false;
  }
  SetBackend(std::move(device));
  return true;
}

void AudioSystem::OpenDeviceInBackground(const std::vector<std::string>& clipNames, DeviceOpener open) {
  if (OpeningInBackground()) return;
  std::vector<std::string> names;
  for (const std::string& name : clipNames) {
    // Names already cached are skipped, failures included. For the rest, callers of Clip get the
    // empty object at once, and since it is filled in place their pointers stay good.
    if (clips_.count(name)) continue;
    std::shared_ptr<AudioClip> empty(new AudioClip());
    empty->name_ = name;
    clips_.emplace(name, empty);
    awaited_.push_back(empty);
    names.push_back(name);
  }
  updatesSinceRequest_ = 0;
  if (!kHasThreads) {
    // The page's audio belongs to its one thread: a clip a frame, then the device.
    (void)open;
    pendingNames_ = std::move(names);
    if (pendingNames_.empty()) OpenDevice();
    return;
  }
  if (!open) open = [](std::string& error) -> std::unique_ptr<AudioBackend> { return SdlAudioBackend::OpenOnWorker(error); };
  // Read here because the worker does not touch backend_; it gets this answer and its own copy of
  // maker_.
  const bool wantDevice = IsSilent();
  probe_ = cancel_ = false;
  const uint64_t generation = ++generation_;
  worker_ = std::thread([this, names = std::move(names), open = std::move(open), maker = maker_, wantDevice, generation] {
    Opened o;
    // A failed clip still takes a place as null, so clips and awaited_ stay in step by index.
    // Errors are gathered for HandOver to log.
    for (const std::string& name : names) {
      std::string error;
      o.clips.push_back(Make(maker, name, error));
      if (!o.clips.back()) o.errors.push_back(error);
    }
    bool cancelled;
    {
      std::unique_lock lock(workMutex_);
      workWake_.wait(lock, [this] { return probe_ || cancel_; });
      cancelled = cancel_;
    }
    if (!cancelled && wantDevice) o.device = open(o.error);
    {
      // The cancel flag is read again because Shutdown may have come while the device was opening;
      // then no hand-over is queued.
      std::lock_guard lock(workMutex_);
      opened_ = std::move(o);
      cancelled = cancel_;
    }
    if (!cancelled) MainThreadDispatcher::Enqueue([generation] { Instance().HandOver(generation); });
  });
}

void AudioSystem::MakeNextPending() {
  // awaited_ keeps its length while pendingNames_ loses its front: with 3 awaited and 2 still
  // pending, i is 1.
  const size_t i = awaited_.size() - pendingNames_.size();
  std::string error;
  if (const std::shared_ptr<AudioClip> made = Make(maker_, pendingNames_.front(), error)) {
    AudioClip& into = *awaited_[i];
    into.sampleRate_ = made->sampleRate_;
    into.channels_ = made->channels_;
    into.samples_ = std::move(made->samples_);
  } else {
    clips_[awaited_[i]->name_] = nullptr;
    Log::Error("{}", error);
  }
  pendingNames_.erase(pendingNames_.begin());
  if (!pendingNames_.empty()) return;
  awaited_.clear();
  OpenDevice();
}

void AudioSystem::HandOver(uint64_t generation) {
  // A queued hand-over can outlive its request. If request 1 is shut down and request 2 started,
  // the late call with 1 stops here and leaves the new worker alone; with no new request, the
  // joinable check stops it.
  if (generation != generation_ || !worker_.joinable()) return;
  worker_.join();
  Opened o = std::move(opened_);
  opened_ = {};
  for (size_t i = 0; i < awaited_.size() && i < o.clips.size(); ++i) {
    AudioClip& into = *awaited_[i];
    if (const std::shared_ptr<AudioClip>& read = o.clips[i]) {
      into.sampleRate_ = read->sampleRate_;
      into.channels_ = read->channels_;
      into.samples_ = std::move(read->samples_);
    } else {
      clips_[into.name_] = nullptr;  // a failure is kept, as Clip() keeps it
    }
  }
  awaited_.clear();
  for (const std::string& e : o.errors) Log::Error("{}", e);
  if (o.device)
    SetBackend(std::move(o.device));
  else if (!o.error.empty())
    Log::Alert("no sound device ({}); the game runs silent", o.error);
}

void AudioSystem::Shutdown() {
  if (worker_.joinable()) {
    {
      // Setting the flag under the lock keeps it from falling between the worker's check and its
      // sleep, where the wake-up would be lost.
      std::lock_guard lock(workMutex_);
      cancel_ = true;
    }
    workWake_.notify_all();
    worker_.join();
    opened_ = {};  // a device opened meanwhile closes here, on this thread
  }
  // Clips never filled leave the cache, so a later Clip() makes them.
  for (const std::shared_ptr<AudioClip>& c : awaited_)
    if (auto it = clips_.find(c->Name()); it != clips_.end() && it->second == c && !c->FrameCount()) clips_.erase(it);
  awaited_.clear();
  pendingNames_.clear();
  UseSilent();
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
  // A ring whose head is the oldest entry: once full, the write lands on that entry and the head
  // moves on by one. With room for 4, head 0 and count 4, slot 0 is overwritten and the head
  // becomes 1.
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
void AudioSystem::Update(float realSeconds) {
  // The first Update after a background request comes before that frame is drawn; the
  // second comes after it is on screen.
  if (!pendingNames_.empty() && ++updatesSinceRequest_ >= 2) MakeNextPending();
  // Testing for exactly 2 wakes the worker once per request.
  if (worker_.joinable() && ++updatesSinceRequest_ == 2) {
    {
      std::lock_guard lock(workMutex_);
      probe_ = true;
    }
    workWake_.notify_all();
  }
  backend_->Update(realSeconds);
}
// Voices already playing keep their level; the new value counts from the next Play or SetVolume.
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

std::shared_ptr<AudioClip> AudioSystem::Make(const ClipMaker& maker, const std::string& name, std::string& error) {
  if (!maker) {
    error = "no sound named " + name + ": nothing makes clips";
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip = maker(name, error);
  if (clip) clip->name_ = name;
  return clip;
}

std::shared_ptr<AudioClip> AudioSystem::Clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  std::string error;
  auto clip = Make(maker_, name, error);
  if (!clip) Log::Error("{}", error);
  clips_.emplace(name, clip);  // a failure is kept too, so it is reported once
  return clip;
}

}  // namespace ff
