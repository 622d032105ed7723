#include "game/TutorialHand.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "board/BoardState.h"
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
  const BoardState& board = gm.Level().Board();
  const std::optional<BoardState::Hint> hint = board.TutorialHint();
  if (!hint) return false;
  const ScenePieces& pieces = gm.Pieces();
  if (!board.StackAt(hint->start).front().IsCover()) {
    // A food root's stack onto its neighbour: the hand goes from root to root.
    start = pieces.RootAt(RowColModel(hint->start));
    end = pieces.RootAt(RowColModel(hint->end));
    return start && end;
  }
  // Only covers stand at the roots: the hand goes from the first cover to the second,
  // wherever they lie in their stacks.
  std::vector<BoardCell> covers;
  for (const BoardCell cell : {hint->start, hint->end})
    for (const BoardPiece& p : board.StackAt(cell))
      if (p.IsCover()) covers.push_back(p.initCell);
  std::sort(covers.begin(), covers.end(),
            [](BoardCell x, BoardCell y) { return x.row != y.row ? x.row < y.row : x.col < y.col; });
  if (covers.empty()) return false;
  start = pieces.ByInitCell(RowColModel(covers.front()));
  end = pieces.ByInitCell(RowColModel(covers.back()));
  return start && end;
}
