#pragma once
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

  // The held stack onto `aim`'s, in direction `slipDirect`.
  void FlipHoldFood(MoveDirection slipDirect, FoodController* aim);
  void AddUnDoFoodList(FoodController* food, FoodController* aim);
  // Some stack stands next to this piece's cell.
  bool CheckFoodEnableSlip(const FoodController& piece) const;
  void FlipFoodComplete(FoodController* aim, ff::Vec3 aimPosition);
  void CheckAndFlyFoodObtainKey(FoodController* aimFood, FoodController* holdFood);
  void FlipFoodCompleteNormal(FoodController* aim);

 private:
  struct FlipMove;
  GameManager& gm;
};
