#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

#include "autoplay/AdAutoPlayer.h"
#include "board/BoardMove.h"
#include "core/Math.h"
#include "input/Input.h"
#include "scene/Component.h"
#include "autoplay/MenusAutoPlayer.h"

class FoodController;
class GameManager;

// Plays the game by itself through the player's own input path: for the board's next
// move (from the solver) it puts the pointer down on a point of the stack that the board's
// pick reaches (a stack hidden by taller ones in front gives way to another winning move),
// moves it one step a frame towards the neighbour until past the swipe threshold and lifts it;
// on a won level it taps the pass prompt three times. Ad cards are played first, by
// AdAutoPlayer, then the menus opened from the HUD, by MenusAutoPlayer. With a level
// limit it quits once that many levels have been passed, printing a line per level. A
// board that makes no move in kStallAttempts attempts ends the run with a line and status 1.
class AutoPlayer : public ff::Component {
 public:
  // levelLimit < 0: plays on for ever. `out` receives the per-level lines (may be null).
  AutoPlayer(int levelLimit, std::FILE* out) : levelLimit(levelLimit), out(out), ads(out), menus(out) {}

  static constexpr float kStepPixels = 20;  // past the 50-pixel threshold at the third step
  static constexpr int kTapGapFrames = 9;   // between bites: each squash takes 0.2 s
  // Every attempt at rest should make a move; this many in a row that do not are a fault.
  static constexpr int kStallAttempts = 20;

  // A screen point where a touch holds the stack rooted at `root`, the top of the stack
  // tried first; none when stacks in front hide every piece of it.
  static std::optional<ff::Vec2> TouchPoint(const FoodController& root);

  int LevelsPassed() const { return passed; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The move to play and, in `touch`, where to put the pointer down for it (x < 0: no
  // point reaches its stack).
  std::optional<BoardMove> NextMove(ff::Vec2& touch) const;
  // Counts attempts since the board last changed; past the limit, ends the run.
  bool Stalled(const GameManager& gm);
  bool BoardAtRest() const;
  void Queue(ff::PointerEventType type, ff::Vec2 p);
  void OnLevelPassed(int32_t lvId);
  void OnPresented() { promptUp = true; }
  void OnGameStart(int32_t lvId);

  int levelLimit;
  std::FILE* out;
  int passed = 0;
  // The swipe in progress: steps taken so far (0: none), where it began and which way.
  int step = 0;
  ff::Vec2 from{0};
  ff::Vec2 dir{0};
  int tapWait = 0;
  int taps = 0;
  bool promptUp = false;
  AdAutoPlayer ads;
  MenusAutoPlayer menus;
  bool quitWhenNextLevelStarts = false;
  std::pair<int32_t, int32_t> lastSeen{-1, -1};  // level and moves made at the last attempt
  int attempts = 0;
};
