#pragma once
#include "core/Math.h"
#include "core/Object.h"
#include "routine/Routine.h"
#include "scene/Component.h"

namespace ff {
class Image;
class Node;
}  // namespace ff
class FoodController;

// The tutorial hand of the first levels, and the hint's: a finger shows up on one stack,
// glides to a neighbouring stack, and a second finger blinks there; this repeats every
// 1.9 s until stopped. The gesture lives in the board's world frame; the two fingers are
// drawn by the UI at the screen points of their world positions, so they stay on their
// stacks whatever the camera does. The hint can also have the hand tap a button of the
// HUD, over and over, until stopped.
class GameLearnController : public ff::Component {
 public:
  static constexpr const char* kTweenId = "gameLearn";

  ff::Node* learnRoot = nullptr;           // holds both fingers; shown while a hint plays
  ff::Image* learnFingerStart = nullptr;   // travels from the first stack to the second
  ff::Image* learnFingerEnd = nullptr;     // blinks on the second stack
  ff::Vec3 learnFingerStartPos{0};         // world
  ff::Vec3 learnFingerEndPos{0};           // world
  bool enableShowLearn = false;
  ff::RoutineHandle _playLearnRoutine;

  // Shows the hand moving `start`'s stack onto `end`'s (restarting any running loop).
  void PlayLearn(const FoodController* start, const FoodController* end);
  void StopPlayLearn();
  // Shows the hand tapping the UI element `target` (restarting any running loop).
  void PlayTap(ff::Node* target);
  bool Playing() const { return enableShowLearn; }
  // The hand taps a UI element rather than showing a swipe.
  bool Tapping() const { return enableShowLearn && tapTarget_.Get() != nullptr; }

  // Where the travelling and the blinking finger are now (world).
  ff::Vec3 FingerStartWorld() const { return startWorld_; }
  ff::Vec3 FingerEndWorld() const { return endWorld_; }

  void Update() override { Place(); }

 private:
  ff::Routine HandLoop();
  ff::Routine TapLoop();
  // Puts the finger images at the screen points of their world positions.
  void Place();

  ff::Vec3 startWorld_{0};
  ff::Vec3 endWorld_{0};
  ff::Weak<ff::Node> tapTarget_;
};
