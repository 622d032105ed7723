#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "board/BoardMove.h"
#include "board/BoardState.h"

// What the hint button shows for a board as it stands: the next move of a shortest
// solution, or, when the board can no longer be won, the way back to one that can.
struct HintAdvice {
  enum class Kind {
    MOVE,   // `move` is the next move of a shortest solution
    UNDO,   // taking back `takeBacks` moves (one undo at a time) reaches a winnable board
    RESET,  // only taking back every move does: undo would have to go all the way
    NONE,   // nothing to show: the level is won, or even its start cannot be won
  };
  Kind kind = Kind::NONE;
  BoardMove move;
  int32_t takeBacks = 0;

  bool Solvable() const { return kind == Kind::MOVE; }
};

// The hint's brain, on plain board data: no nodes, no flow. A board of the catalogue or of
// the generator has at most 15 stacks, so each answer takes well under a frame (see
// BM_HintWorstCase) and is computed on the spot.
class HintAdvisor {
 public:
  // May the player's finger reach the stack this move lifts? (Taller stacks in front can
  // hide one from every touch.)
  using Touchable = std::function<bool(const BoardMove&)>;

  // `now`: the board as it stands; `before`: the board before each move of the undo record,
  // oldest first (a move the tutorial rule took back is not in it). Among the winning moves
  // the first that `touchable` accepts is hinted, the solver's own first when it accepts none.
  static HintAdvice Advise(const BoardState& now, const std::vector<BoardState>& before, bool tutorial,
                           const Touchable& touchable = {});
  // The same from the level as laid out and the moves recorded since, oldest first.
  static HintAdvice AdviseAfter(const BoardState& start, const std::vector<BoardMove>& made, bool tutorial,
                                const Touchable& touchable = {});
};
