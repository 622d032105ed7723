#pragma once
#include <functional>

#include "routine/Routine.h"

class FoodController;
class GameManager;

// The take-backs: the undo button (the last move), the reset button (every move, one
// after another under one lock), and skipping the level after its video.
class TakeBacks {
 public:
  explicit TakeBacks(GameManager& gm) : gm(gm) {}

  void UNDOOption();
  ff::Routine ResetOption();
  void SkipLevel();
  // The moved root `food` turns back over to its own cell, with every piece it carries;
  // `callBack` runs when it has landed, before the lock it raised is lowered.
  void RollBackFood(FoodController* food, std::function<void()> callBack);
  // The undo record forgets its last move once that move has been taken back.
  void RemoveLastUnDoFoodList();

 private:
  GameManager& gm;
};
