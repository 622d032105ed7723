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
//
// On every kHintEveryLevels-th level, once a move has been made, it taps the HUD's hint
// button (a video or coins pay, as for a player) and checks the hinted move against its own
// solver: it must begin a shortest solution of the board as it stands (its own next move or
// another as short). It prints "hint: level L ..." with the move, what it cost and which it
// was, and follows it; a hint that leads nowhere ends the run with a line and status 1.
class AutoPlayer : public ff::Component {
 public:
  // levelLimit < 0: plays on for ever. `out` receives the per-level lines (may be null).
  AutoPlayer(int levelLimit, std::FILE* out) : levelLimit(levelLimit), out(out), ads(out), menus(out) {}

  static constexpr float kStepPixels = 20;  // past the 50-pixel threshold at the third step
  static constexpr int kTapGapFrames = 9;   // between bites: each squash takes 0.2 s
  // Every attempt at rest should make a move; this many in a row that do not are a fault.
  static constexpr int kStallAttempts = 20;
  static constexpr int kHintEveryLevels = 3;
  // After the tap, for the video's card to come up or the hand to show.
  static constexpr int kHintWaitFrames = 3;

  // The move to play on the board as it stands and, in `touch`, where to put the pointer
  // down for it (left as it was when no point reaches its stack). None when the level can
  // no longer be won.
  static std::optional<BoardMove> NextMove(ff::Vec2& touch);

  int LevelsPassed() const { return passed; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // On a level chosen for a hint, taps the hint button; true when it did.
  bool TryHint(const GameManager& gm);
  // The hint on show, checked and reported once; false when it is wrong (the run ends).
  bool CheckHint(const GameManager& gm);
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
  int32_t hintLevel = -1;   // the level whose hint was asked for
  int hintWait = 0;
  int32_t hintCoins = 0;    // the balance when it was asked for
  const char* hintOffer = "";
  bool hintChecked = false;
};
