#pragma once
#include "core/Math.h"
#include "core/Object.h"

namespace ff {
class Node;
}
class FoodController;

// The touch in progress: which stack root the finger holds and where the hold began
// (screen pixels, origin bottom-left). One for the whole run.
class HoldModel {
 public:
  static HoldModel& Instance();

  bool isHold = false;
  ff::Vec3 holdPosition{0};

  // The held root's node; null once it is destroyed.
  ff::Node* Food() const { return food.Get(); }
  // Also caches the node's FoodController.
  void SetFood(ff::Node* node);
  FoodController* Controller() const { return foodController.Get(); }

 private:
  ff::Weak<ff::Node> food;
  ff::Weak<FoodController> foodController;
};
