#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>

#include "board/AdAutoPlayer.h"
#include "board/BoardMove.h"
#include "core/Math.h"
#include "input/Input.h"
#include "scene/Component.h"
#include "ui/pages/MenusAutoPlayer.h"

class GameManager;

// Plays the game by itself through the player's own input path: for the board's next
// move (from the solver) it puts the pointer down on the stack's screen point, moves it
// one step a frame towards the neighbour until past the swipe threshold and lifts it;
// on a won level it taps the pass prompt three times. Ad cards are played first, by
// AdAutoPlayer, then the menus opened from the HUD, by MenusAutoPlayer. With a level
// limit it quits once that many levels have been passed, printing a line per level.
class AutoPlayer : public ff::Component {
 public:
  // levelLimit < 0: plays on for ever. `out` receives the per-level lines (may be null).
  AutoPlayer(int levelLimit, std::FILE* out) : levelLimit(levelLimit), out(out), ads(out), menus(out) {}

  static constexpr float kStepPixels = 20;  // past the 50-pixel threshold at the third step
  static constexpr int kTapGapFrames = 9;   // between bites: each squash takes 0.2 s

  int LevelsPassed() const { return passed; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::optional<BoardMove> NextMove() const;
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
};
