#pragma once
#include <cstdint>

#include "routine/Routine.h"
#include "tween/Sequence.h"

namespace ff {
class Node;
}
class GameManager;

// The completion and eating sequence of a won level: the plate rises under the finished
// stack, the stack fans out onto it and closes, the pass prompt's three bites eat it, and
// the last bite's spin ends the level (keys credited, the level passed, the next screen).
class CompletionSequence {
 public:
  static constexpr const char* kClipScaleId = "clipScale";
  static constexpr const char* kPlateTurnId = "moveUpAndRotatePlate";

  explicit CompletionSequence(GameManager& gm) : gm(gm) {}

  // Started by the winning flip, while its turn-over sequence still runs.
  void FlipFoodCompletePassGame(ff::Node* foodRoot, ff::Sequence flipSequence);
  ff::Routine MoveUpFood(ff::Node* foodRoot, ff::Sequence flipSequence);
  // The level's pieces bottom to top, each moved under `parent` in that order.
  void SortFoodList(ff::Node* parent);
  // One bite (1, 2, 3).
  void ClipFood(int32_t clipStep);
  void GamePassOption();

 private:
  // The plate's start: out of view below the board.
  float PlateStartY(float plateZ) const;
  void BiteStep(int32_t clipStep);

  GameManager& gm;
};
