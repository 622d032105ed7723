#include "board/HintAdvisor.h"

#include "board/LevelSolver.h"

namespace {

bool Winnable(const BoardState& state, bool tutorial) {
  return state.IsWon() || LevelSolver(state, tutorial).NextMove().has_value();
}

}  // namespace

HintAdvice HintAdvisor::Advise(const BoardState& start, const std::vector<BoardMove>& made, bool tutorial,
                               const Touchable& touchable) {
  // The boards after each recorded move: history[k] is the board after k moves.
  std::vector<BoardState> history{start};
  history.reserve(made.size() + 1);
  for (const BoardMove& m : made) {
    history.push_back(history.back());
    history.back().Apply(m, tutorial);
  }

  HintAdvice advice;
  const BoardState& now = history.back();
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

  // Stuck: the latest earlier board that can still be won.
  const auto moves = static_cast<int32_t>(made.size());
  for (int32_t k = moves - 1; k >= 0; --k) {
    if (!Winnable(history[k], tutorial)) continue;
    advice.takeBacks = moves - k;
    // Back to the start takes one reset; a single undo is the same and is the button at hand.
    advice.kind = k == 0 && moves > 1 ? HintAdvice::Kind::RESET : HintAdvice::Kind::UNDO;
    return advice;
  }
  return advice;
}
