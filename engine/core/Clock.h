#pragma once
#include <cstdint>

namespace ff {

// Frame time as the game sees it. The frame loop advances it once per frame with the
// real seconds that passed (exactly 1/30 s on the headless platform).
class Clock {
 public:
  // Game time since the active scene was loaded, scaled by the time scale.
  double Time() const { return time_; }
  // Unscaled seconds since the program started.
  double RealTime() const { return realTime_; }
  float DeltaTime() const { return deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  int64_t FrameCount() const { return frameCount_; }

  void Advance(float realSeconds) {
    unscaledDeltaTime_ = realSeconds;
    deltaTime_ = realSeconds * timeScale_;
    realTime_ += realSeconds;
    time_ += deltaTime_;
    ++frameCount_;
  }
  void ResetSceneTime() { time_ = 0; }

 private:
  double time_ = 0;
  double realTime_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  int64_t frameCount_ = 0;
};

}  // namespace ff
