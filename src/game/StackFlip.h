#pragma once
#include "board/BoardState.h"
#include "board/MoveDirection.h"
#include "core/Math.h"

class FoodController;
class GameManager;

// The flip: the held stack turns over onto its neighbour in kFlipSeconds, the pieces'
// cells and heights change, the move joins the undo record and the win is checked; at its
// end the bump, the effect, the key's flight and, on the tutorial levels, the take-back of
// a stack closed too early.
class StackFlip {
 public:
  static constexpr float kFlipSeconds = 0.30f;
  static constexpr float kFlipStep = 0.075f;

  explicit StackFlip(GameManager& gm) : gm(gm) {}

  // The held stack onto `aim`'s, in direction `slipDirect`: the board's rules apply the
  // move, and the pieces turn over to show what it made.
  void FlipHoldFood(MoveDirection slipDirect, FoodController* aim);
  // The moved root joins the undo record; a winning move wins the level.
  void AddUnDoFoodList(FoodController* food, BoardState::MoveResult result);
  void FlipFoodComplete(FoodController* aim, ff::Vec3 aimPosition, bool takenBack);
  void CheckAndFlyFoodObtainKey(FoodController* aimFood, FoodController* holdFood);
  // On the tutorial levels, a move the rules take back turns back once shown; then the
  // next hint.
  void FlipFoodCompleteNormal(bool takenBack);

 private:
  struct FlipMove;
  GameManager& gm;
};
