#pragma once
#include <array>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "audio/AudioBackend.h"

namespace ff {

class AudioClip;

// The one place sounds are played. It starts silent (headless runs and tests need no
// device); the desktop program calls OpenDevice() at start-up. Every play is counted by
// clip name whichever backend is in use, so tests can read what was heard.
class AudioSystem {
 public:
  static AudioSystem& Instance();

  // Switches to the real output device. With no device (no sound card, no audio server,
  // a CI machine under Xvfb) it stays silent and writes one log line; it never fails.
  // Returns whether a device was opened.
  bool OpenDevice();
  // OpenDevice and the making of the named clips on a worker thread, so neither device
  // probing (tens of milliseconds; a hundred more with no sound card) nor making the clips
  // holds up a frame. The clips are in the cache at once, empty (heard as nothing) until
  // their samples arrive; the device is probed once the first frame has been drawn (from
  // the second Update on). Both are handed over at a frame start through the main-thread
  // dispatcher. Plays before that are counted, not heard. A build without threads (the
  // page) makes one clip each Update from the second on, then opens the device.
  using DeviceOpener = std::function<std::unique_ptr<AudioBackend>(std::string& error)>;
  void OpenDeviceInBackground(const std::vector<std::string>& clipNames, DeviceOpener open = nullptr);
  // Whether a background opening has not been handed over yet.
  bool OpeningInBackground() const { return worker_.joinable() || !pendingNames_.empty(); }
  void UseSilent();
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  const AudioBackend& Backend() const { return *backend_; }
  bool IsSilent() const;
  // Stops everything and goes back to silent (closes the device); a background opening
  // still under way is waited for and dropped.
  void Shutdown();

  VoiceId Play(const AudioClip& clip, float volume = 1);
  void Stop(VoiceId voice);
  void StopAll();
  bool IsPlaying(VoiceId voice) const;
  void SetVolume(VoiceId voice, float volume);
  // Called once a frame with the real (unscaled) seconds that passed.
  void Update(float realSeconds);

  // Scales every voice started afterwards; 0 mutes without losing the count of plays.
  float MasterVolume() const { return masterVolume_; }
  void SetMasterVolume(float volume);

  // --- what was played ---
  int PlayCount(std::string_view clipName) const;
  int TotalPlays() const { return totalPlays_; }
  // Names of the most recent plays, oldest first (the last kRecentPlays). Kept in a
  // fixed ring, so playing a sound allocates nothing once its name has been seen.
  static constexpr size_t kRecentPlays = 256;
  std::deque<std::string> RecentPlays() const;
  void ClearPlayLog();

  // --- the game's clips, by name ---
  // What makes a clip from its name (the game synthesises its sounds; a maker could as
  // well read files). A background opening calls it on its worker, so it must be safe
  // to call from another thread. Null, or a failure, gives null with `error` set.
  using ClipMaker = std::function<std::shared_ptr<AudioClip>(const std::string& name, std::string& error)>;
  void SetClipMaker(ClipMaker maker) { maker_ = std::move(maker); }
  // Makes a clip once and keeps it; null (logged once) when it cannot be made.
  std::shared_ptr<AudioClip> Clip(const std::string& name);
  void ClearClipCache() { clips_.clear(); }

 private:
  AudioSystem();
  ~AudioSystem();
  void HandOver(uint64_t generation);
  static std::shared_ptr<AudioClip> Make(const ClipMaker& maker, const std::string& name, std::string& error);
  // Without threads: fills the next awaited clip, or opens the device after the last.
  void MakeNextPending();

  // What the worker makes, under workMutex_.
  struct Opened {
    std::unique_ptr<AudioBackend> device;
    std::string error;
    std::vector<std::shared_ptr<AudioClip>> clips;  // in the order asked, null for a failure
    std::vector<std::string> errors;
  };
  std::thread worker_;
  std::mutex workMutex_;
  std::condition_variable workWake_;
  bool probe_ = false, cancel_ = false;
  int updatesSinceRequest_ = 0;
  uint64_t generation_ = 0;  // of the latest request; a stale hand-over is ignored
  Opened opened_;
  std::vector<std::shared_ptr<AudioClip>> awaited_;  // the empty clips handed out
  std::vector<std::string> pendingNames_;  // without threads: the awaited clips still to make
  ClipMaker maker_;

  std::unique_ptr<AudioBackend> backend_;
  float masterVolume_ = 1;
  std::map<std::string, int, std::less<>> counts_;
  std::array<std::string, kRecentPlays> recent_;
  size_t recentHead_ = 0;  // the oldest entry once the ring is full
  size_t recentCount_ = 0;
  int totalPlays_ = 0;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
};

}  // namespace ff
