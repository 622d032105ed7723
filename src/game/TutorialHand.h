#pragma once
#include "routine/Routine.h"

class FoodController;
class GameManager;

// The rules of the tutorial hand on the first levels: it shows a while after the pieces
// have dropped if no move was made, hides while a stack moves, and shows the next hint
// after each move and take-back.
class TutorialHand {
 public:
  explicit TutorialHand(GameManager& gm) : gm(gm) {}

  // The level-start timer, restarted by each set-up.
  void StartTimer();
  ff::Routine PlayLearn();
  void LearnStop();
  void LearnPlayHint();
  // The board's rules choose the hint; the hand shows it on the pieces.
  bool CheckLearnAndSetStartAndEnd(FoodController*& start, FoodController*& end) const;

 private:
  GameManager& gm;
  ff::RoutineHandle learnTimer;
};
