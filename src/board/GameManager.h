#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "board/GameUIModel.h"
#include "board/LevelModel.h"
#include "board/MoveDirection.h"
#include "board/RowColModel.h"
#include "core/Math.h"
#include "routine/Routine.h"
#include "scene/Component.h"
#include "tween/Sequence.h"

namespace ff {
class Camera;
class Node;
}  // namespace ff
class FoodController;
class GameLearnController;

// The board controller of the game scene: lays levels out, turns the primary pointer into
// moves, flips stacks, takes moves back, skips levels and plays the completion sequence.
// One per game scene, reached through Instance().
//
// Input lock: every animated board operation raises LockCnt() at its start and lowers it
// at its end; touches and the HUD's buttons act only while LockCnt() <= 0 and the level
// is not won (PassGame()). A touch held while the lock rises is over: the finger must come
// down again.
class GameManager : public ff::Component {
 public:
  GameManager();
  ~GameManager() override;

  // The board controller of the running game scene; null when there is none.
  static GameManager* Instance();

  GameUIModel gameUI;
  GameLearnController* gameLearn = nullptr;
  // Only y is read: the height the plate rises to under a finished stack.
  ff::Vec3 passGamePlateMovePosition{0, -0.6f, 0};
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

  // --- set-up ---
  void ResetGame();
  void StartGameShowInterCallback();
  ff::Routine WaitForInterShow(std::function<void()> callback);
  void ArrangeFood();
  void InitFood(int32_t cubeLabel, ff::Vec3 localPosition, int32_t row, int32_t col);
  void SetKeyPosition();
  // The level-start timer of the tutorial hand.
  ff::Routine PlayLearn();

  // --- pointer ---
  void MouseOption();
  void TouchBegin(ff::Vec3 fingerPosition);
  void TouchMove(ff::Vec3 fingerPosition);
  void TouchEnd();
  FoodController* GetAimFood(MoveDirection& slipDirect, float angle);
  void WobbleWithoutTarget(MoveDirection slipDirect);

  // --- the flip ---
  void FlipHoldFood(MoveDirection slipDirect, FoodController* aimFoodController);
  void AddUnDoFoodList(FoodController* food, FoodController* aimFoodController);
  bool CheckFoodEnableSlip(const FoodController& piece) const;
  void FlipFoodComplete(FoodController* aimFoodController, ff::Vec3 aimPosition);
  void CheckAndFlyFoodObtainKey(FoodController* aimFood, FoodController* holdFood);
  void FlipFoodCompleteNormal(FoodController* aimFoodController);

  // --- take-backs and skip ---
  void RollBackFood(FoodController* foodController, std::function<void()> callBack);
  void RemoveLastUnDoFoodList();

  // --- completion ---
  void FlipFoodCompletePassGame(ff::Node* foodRoot, ff::Sequence flipSequence);
  ff::Routine MoveUpFood(ff::Node* foodRoot, ff::Sequence flipSequence);
  void SortFoodList(ff::Node* parent);
  void GamePassOption();

  // --- tutorial hint ---
  bool CheckLearnAndSetStartAndEnd(FoodController*& start, FoodController*& end) const;
  bool CheckEnableFlipLearnStartSpecifyDirectNeighbor(MoveDirection direct, const FoodController* start,
                                                      FoodController*& end) const;

  // The stack root standing in `cell` (currentRowCol and initRowCol both equal it).
  FoodController* RootAt(const RowColModel& cell) const;
  // The stack root a touch at this screen point holds: the root of the piece that the board
  // camera's ray reaches first. None off the pieces.
  FoodController* PickRoot(ff::Vec2 screenPoint) const;
  // The camera the board is seen and picked through.
  ff::Camera* BoardCamera() const;
  // Moves made on this level so far (undo record length).
  int32_t MovesMade() const;

  // Called when a won level has been recorded as passed, before the next screen opens.
  std::function<void(int32_t lvId)> onLevelPassed;

  // Flip and take-back timings.
  static constexpr float kFlipSeconds = 0.30f;
  static constexpr float kFlipStep = 0.075f;
  static constexpr float kSwipeThreshold = 50;
  static constexpr int kPickLayer = 11;
  static constexpr float kPickDistance = 1000;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct FlipMove;
  // A piece that has not finished landing, wobbling or bumping comes to rest at once, so
  // a move starts from (and a take-back returns to) exact resting poses.
  void SettleRoot(FoodController& root);
  void NextScreenAfterPass();
  float PlateStartY(float plateZ) const;
  void LearnStop();
  void LearnPlayHint();
  void HudInteractableUnDo(bool on);
  void HudFlyKey(ff::Vec3 screenPosition);
  ff::Routine PlayBiteStep(int32_t clipStep);
  void BiteStep(int32_t clipStep);
  void DestroyPieces();

  std::unique_ptr<LevelModel> level;
  int32_t heldLocks = 0;  // pages' holds, carried into every level started
  ff::RoutineHandle learnTimer;
};
