#pragma once
#include "board/MoveDirection.h"
#include "core/Math.h"

class FoodController;
class GameManager;

// The touch-to-move handling: the primary pointer of each frame becomes a held stack
// root, a swipe of kSwipeThreshold pixels a direction, and the direction a flip onto the
// neighbouring stack, or a wobble where there is none. Screen pixels, origin bottom-left.
class TouchMoves {
 public:
  explicit TouchMoves(GameManager& gm) : gm(gm) {}

  // Once a frame.
  void MouseOption();
  void TouchBegin(ff::Vec3 fingerPosition);
  void TouchMove(ff::Vec3 fingerPosition);
  void TouchEnd();
  // The stack root the held stack would land on for a swipe at `angle` degrees from
  // screen-up (negative to the left); sets `slipDirect` where the angle names one. The
  // 10 degree gaps between the directions name none.
  FoodController* GetAimFood(MoveDirection& slipDirect, float angle);
  void WobbleWithoutTarget(MoveDirection slipDirect);

 private:
  GameManager& gm;
};
