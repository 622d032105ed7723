#include "board/HintAdvisor.h"

#include "board/LevelSolver.h"

namespace {

bool Winnable(const BoardState& state, bool tutorial) {
  return state.IsWon() || LevelSolver(state, tutorial).NextMove().has_value();
}

}  // namespace

HintAdvice HintAdvisor::AdviseAfter(const BoardState& start, const std::vector<BoardMove>& made, bool tutorial,
                                    const Touchable& touchable) {
  std::vector<BoardState> before;
  before.reserve(made.size());
  BoardState now = start;
  for (const BoardMove& m : made) {
    before.push_back(now);
    now.Apply(m, tutorial);
  }
  return Advise(now, before, tutorial, touchable);
}

HintAdvice HintAdvisor::Advise(const BoardState& now, const std::vector<BoardState>& before, bool tutorial,
                               const Touchable& touchable) {
  HintAdvice advice;
  if (now.IsWon()) return advice;
  const std::vector<BoardMove> winning = LevelSolver(now, tutorial).WinningMoves();
  if (!winning.empty()) {
    advice.kind = HintAdvice::Kind::MOVE;
    advice.move = winning.front();
    if (touchable) {
      for (const BoardMove& m : winning) {
        if (touchable(m)) {
          advice.move = m;
          break;
        }
      }
    }
    return advice;
  }

  // Stuck: the latest earlier board that can still be won. before[k] stands after k moves.
  const auto moves = static_cast<int32_t>(before.size());
  for (int32_t k = moves - 1; k >= 0; --k) {
    if (!Winnable(before[k], tutorial)) continue;
    advice.takeBacks = moves - k;
    // Back to the start takes one reset; a single undo is the same and is the button at hand.
    advice.kind = k == 0 && moves > 1 ? HintAdvice::Kind::RESET : HintAdvice::Kind::UNDO;
    return advice;
  }
  return advice;
}
