#pragma once
#include <cstdint>

#include "model/LevelDataModel.h"
#include "routine/Routine.h"

// Where the board gets the level to play next: the catalogue's record, or past its last a
// level made by EndlessGenerator for the catalogue loaded. Those are made ahead of time in a
// slice of every frame, so that the next level is ready before the player asks for it; only
// a level asked for before then is made at once. Main thread only.
class EndlessLevels {
 public:
  EndlessLevels() = delete;

  // The level to play next, its lvId set to its number (ApplicationModel::GetNextLevel
  // within the catalogue); the level after it is then made ahead.
  static LevelDataModel& NextLevel();

  // What a frame spends making levels ahead: a slice of wall time that leaves the frame well
  // inside its 33 ms at 30 per second (the loading scene has little else to do); headless,
  // where frames take no real time, a fixed amount of work, so that a run is the same on
  // every machine: a few graded layouts, or many cheaper attempts.
  static constexpr double kFrameSliceSeconds = 0.004;
  static constexpr double kLoadingSliceSeconds = 0.020;
  static constexpr int32_t kHeadlessGradedPerFrame = 2;
  static constexpr int32_t kHeadlessAttemptsPerFrame = 1000;

  // Level `number` of the ones past the catalogue, its lvId set; made now if not ready.
  static LevelDataModel& Level(int32_t number);
  // Starts making level `number` in the frames to come, when it lies past the catalogue
  // and is not ready. Needs a running App; without one the level is made when asked for.
  static void Prepare(int32_t number);
  static bool IsReady(int32_t number);
  // Makes level `number` (when it lies past the catalogue) a slice a frame with the
  // loading scene's larger slice, and returns once it is ready.
  static ff::Routine MakeForLoading(int32_t number);

  // Levels asked for before they were ready since the last Reset.
  static int32_t MadeAtOnce() { return madeAtOnce; }
  // Forgets every level made (the next use starts from the catalogue then loaded).
  static void Reset();

 private:
  static inline int32_t madeAtOnce = 0;
};
