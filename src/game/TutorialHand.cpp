#include "game/TutorialHand.h"

#include <vector>

#include "board/FoodController.h"
#include "board/GameLearnController.h"
#include "game/GameManager.h"
#include "game/ScenePieces.h"
#include "model/ApplicationModel.h"

void TutorialHand::StartTimer() {
  gm.StopRoutine(learnTimer);
  learnTimer = gm.StartRoutine(PlayLearn());
}

ff::Routine TutorialHand::PlayLearn() {
  if (gm.LvId() > ApplicationModel::GameLearnMaxLevel) co_return;
  FoodController* start = nullptr;
  FoodController* end = nullptr;
  if (!CheckLearnAndSetStartAndEnd(start, end)) co_return;
  co_await ff::WaitSeconds{gm.foodToLandDelayTime + 0.6f};
  // The hint is looked up again: the player may have moved while the pieces dropped.
  if (gm.MovesMade() == 0 && !gm.PassGame()) LearnPlayHint();
}

void TutorialHand::LearnStop() {
  if (gm.gameLearn) gm.gameLearn->StopPlayLearn();
}

void TutorialHand::LearnPlayHint() {
  if (gm.LvId() > ApplicationModel::GameLearnMaxLevel || !gm.gameLearn) return;
  FoodController* start = nullptr;
  FoodController* end = nullptr;
  if (CheckLearnAndSetStartAndEnd(start, end)) gm.gameLearn->PlayLearn(start, end);
}

bool TutorialHand::CheckLearnAndSetStartAndEnd(FoodController*& start, FoodController*& end) const {
  const auto& list = gm.Level().FoodList();
  std::vector<FoodController*> roots;
  for (FoodController* f : list)
    if (f->type == FoodType::NORMAL && f->IsRoot()) roots.push_back(f);
  if (roots.empty()) {
    std::vector<FoodController*> covers;
    for (FoodController* f : list)
      if (f->type == FoodType::COVER) covers.push_back(f);
    if (covers.size() != 2) return false;
    start = covers[0];
    end = covers[1];
    return true;
  }
  for (FoodController* c : roots) {
    for (MoveDirection d : kMoveDirections) {
      if (CheckEnableFlipLearnStartSpecifyDirectNeighbor(d, c, end)) {
        start = c;
        return true;
      }
    }
  }
  return false;
}

bool TutorialHand::CheckEnableFlipLearnStartSpecifyDirectNeighbor(MoveDirection direct, const FoodController* start,
                                                                  FoodController*& end) const {
  if (!start || !start->currentRowCol || direct == MoveDirection::UNKNOWN) return false;
  const RowColModel s = *start->currentRowCol;
  const ScenePieces& pieces = gm.Pieces();
  FoodController* e = pieces.RootAt(s.Neighbour(direct));
  if (!e) return false;
  const RowColModel n = *e->currentRowCol;
  for (const RowColModel& c : {n.Left(), n.Right(), n.Up(), n.Down()}) {
    if (c != s && pieces.RootAt(c)) {
      end = e;
      return true;
    }
  }
  return false;
}
