#pragma once
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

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
  void UseSilent();
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  const AudioBackend& Backend() const { return *backend_; }
  bool IsSilent() const;
  // Stops everything and goes back to silent (closes the device).
  void Shutdown() { UseSilent(); }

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

  // --- the game's clips: <SoundDirectory()>/<name>.wav ---
  // Defaults to the build's generated sounds folder (FF_SOUND_DIR).
  static std::string SoundDirectory();
  static void SetSoundDirectory(std::string dir);
  // Loads a clip once and keeps it; null (logged once) when the file is missing or bad.
  std::shared_ptr<AudioClip> Clip(const std::string& name);
  void ClearClipCache() { clips_.clear(); }

 private:
  AudioSystem();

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
