#pragma once
#include <cstdint>
#include <cstdio>

// The ad side of --autoplay, through the same buttons a player presses. An interstitial
// is closed with its close button as soon as that works. A rewarded video is watched to
// the end and closed, except every third one, which is closed after two seconds (a skip).
// On every fourth level it asks for a skip by video with the HUD's skip button, once a
// level, when a video is ready; once the level has been skipped it prints
// "level L: skipped by the video button" to `out` (a video closed early skips nothing).
class AdAutoPlayer {
 public:
  explicit AdAutoPlayer(std::FILE* out = nullptr) : out_(out) {}

  static constexpr int kSkipEveryLevels = 4;
  static constexpr int kEarlyCloseEvery = 3;
  static constexpr int kEarlyCloseFrames = 60;

  // True while an ad card is up: the board waits.
  bool Update();
  // On a level chosen for a skip, taps the HUD's skip button; true when it did.
  bool TrySkipLevel(int32_t lvId);

  int VideosWatched() const { return watched_; }
  int VideosSkipped() const { return skipped_; }
  int InterstitialsClosed() const { return interstitials_; }

 private:
  // Prints the line for a level asked to be skipped once it has been left unwon.
  void NoteSkip();

  std::FILE* out_;
  int32_t skipAsked_ = -1;  // the level whose skip button was tapped, until it is left
  int cardFrames_ = 0;  // frames the current card has been up
  int waitFrames_ = 0;  // after a tap, until the card has taken it
  bool closeEarly_ = false;
  int videos_ = 0, watched_ = 0, skipped_ = 0, interstitials_ = 0;
  int32_t lastSkipLevel_ = -1;
};
