#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "board/RowColModel.h"
#include "core/Math.h"
#include "game/GameUIModel.h"
#include "game/LevelModel.h"
#include "routine/Routine.h"
#include "scene/Component.h"

namespace ff {
class Camera;
}
class CompletionSequence;
class FoodController;
class GameLearnController;
class LevelSetup;
class NextScreen;
class ScenePieces;
class StackFlip;
class TakeBacks;
class TouchMoves;
class TutorialHand;

// The game flow of the game scene, from a finger on the board to the next level. One per
// game scene, reached through Instance(). It holds the level being played and the input
// lock; each step of the flow is a collaborator of its own (docs/architecture.md has the
// map): the level set-up, the touch-to-move handling, the flip, the take-backs, the
// completion and eating sequence, the choice of the next screen and the tutorial hand.
//
// Input lock: every animated board operation raises LockCnt() at its start and lowers it
// at its end; touches and the HUD's buttons act only while LockCnt() <= 0 and the level
// is not won (PassGame()). A touch held while the lock rises is over: the finger must come
// down again.
class GameManager : public ff::Component {
 public:
  GameManager();
  ~GameManager() override;

  // The game flow of the running game scene; null when there is none.
  static GameManager* Instance();

  GameUIModel gameUI;
  GameLearnController* gameLearn = nullptr;
  // Only y is read: the height the plate rises to under a finished stack.
  ff::Vec3 passGamePlateMovePosition{0, -0.6f, 0};
  // When the last piece of the set-up starts to drop, after the first.
  float foodToLandDelayTime = 0;

  // --- what other parts of the game read and call ---
  LevelModel& Level() { return *level; }
  const LevelModel& Level() const { return *level; }
  int32_t LockCnt() const { return level->LockCnt(); }
  void SetLockCnt(int32_t v) { level->SetLockCnt(v); }
  int32_t LvId() const { return level->LvId(); }
  bool PassGame() const { return level->PassGame(); }
  float MaxHeightTotal() const { return level->MaxHeightTotal(); }
  void SetMaxHeightTotal(float v) { level->SetMaxHeightTotal(v); }
  // Player actions are accepted: nothing animating holds the lock and the level is on.
  bool AcceptsInput() const { return LockCnt() <= 0 && !PassGame(); }
  // A page lying over the board (food collection, settings) holds the lock from its open
  // to its close, also across a level change: a level started under it begins locked.
  void HoldLock();
  void ReleaseLock();

  void StartGame();
  // The undo button.
  void UNDOOption();
  // The reset button's routine: every move is taken back, one after another. The button
  // starts it on this component: `gm.StartRoutine(gm.ResetOption())`.
  ff::Routine ResetOption();
  // After the "skip" rewarded video has been watched.
  void SkipLevel();
  // One bite of the finished stack (1, 2, 3), from the pass prompt.
  void ClipFood(int32_t clipStep);
  // The end of a won level: keys credited, the level passed, the next screen opened.
  void GamePassOption();
  // The tutorial hint for the board as it stands: move `start`'s stack onto `end`'s.
  bool CheckLearnAndSetStartAndEnd(FoodController*& start, FoodController*& end) const;

  FoodController* RootAt(const RowColModel& cell) const;
  FoodController* PickRoot(ff::Vec2 screenPoint) const;
  ff::Camera* BoardCamera() const;
  // Moves made on this level so far (undo record length).
  int32_t MovesMade() const;

  // Called when a won level has been recorded as passed, before the next screen opens.
  std::function<void(int32_t lvId)> onLevelPassed;

  // Pixels a held finger travels before its swipe counts.
  static constexpr float kSwipeThreshold = 50;

  // --- the flow's own steps, for one another ---
  LevelSetup& Setup() const { return *setup; }
  ScenePieces& Pieces() const { return *pieces; }
  TouchMoves& Touches() const { return *touches; }
  StackFlip& Flips() const { return *flips; }
  TakeBacks& TakeBack() const { return *takeBacks; }
  CompletionSequence& Completion() const { return *completion; }
  NextScreen& Next() const { return *next; }
  TutorialHand& Tutorial() const { return *tutorial; }
  // A fresh record for the level about to be laid out, locked by what the pages hold.
  LevelModel& BeginLevel();
  // The lock of a level set-up: one over what the pages hold.
  void LockForSetUp() { SetLockCnt(heldLocks + 1); }
  // The engine's clock, in seconds; 0 with no app running.
  static float ClockTime();
  // The level's number as analytics' "stage" names it.
  std::string Stage() const { return std::to_string(LvId()); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<LevelModel> level;
  int32_t heldLocks = 0;  // pages' holds, carried into every level started
  std::unique_ptr<ScenePieces> pieces;
  std::unique_ptr<LevelSetup> setup;
  std::unique_ptr<TouchMoves> touches;
  std::unique_ptr<StackFlip> flips;
  std::unique_ptr<TakeBacks> takeBacks;
  std::unique_ptr<CompletionSequence> completion;
  std::unique_ptr<NextScreen> next;
  std::unique_ptr<TutorialHand> tutorial;
};
