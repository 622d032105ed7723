/*
 * Plays the board by queueing pointer events. Update runs down a fixed list: ad cards, menus, a
 * swipe under way, the bites after a win and only then, with the board at rest, a skip, a menu, a
 * hint or a new move; the first that applies takes the frame. These stages share the field step:
 * zero means no swipe is under way, and only then may the ad and menu players act. The
 * level-passed callback hooked in Start counts the wins and arms the quit that Update carries out.
 */
#include "autoplay/AutoPlayer.h"

#include <algorithm>
#include <vector>

#include "board/BoardState.h"
#include "board/FoodController.h"
#include "board/GameCameraRoot.h"
#include "board/LevelSolver.h"
#include "game/GameManager.h"
#include "game/TouchReach.h"
#include "input/Input.h"
#include "model/ApplicationModel.h"
#include "model/GameEventManager.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "render/Screen.h"
#include "scene/Node.h"
#include "tween/TweenManager.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/game/GamePage.h"
#include "ui/game/GamePageHint.h"
#include "ui/pages/PageManager.h"

void AutoPlayer::Awake() {
  GameEventManager::OnFoodLoadFinishedEvent.Subscribe(FoodLoadFinishedEvent::Of(this, &AutoPlayer::OnPresented));
  GameEventManager::OnGameStartEvent.Subscribe(GameStartEvent::Of(this, &AutoPlayer::OnGameStart));
}

void AutoPlayer::OnDestroy() {
  GameEventManager::OnFoodLoadFinishedEvent.Unsubscribe(FoodLoadFinishedEvent::Of(this, &AutoPlayer::OnPresented));
  GameEventManager::OnGameStartEvent.Unsubscribe(GameStartEvent::Of(this, &AutoPlayer::OnGameStart));
}

// Clears the bites and any swipe left from the level before. hintLevel and lastSeen need no reset,
// since they hold a level number and stop matching once it changes.
void AutoPlayer::OnGameStart(int32_t) {
  taps = 0;
  tapWait = 0;
  step = 0;
  promptUp = false;
}

void AutoPlayer::Start() {
  if (GameManager* gm = GameManager::Instance()) {
    // The handler already set is kept and called first, so hooking in here does not silence it.
    auto previous = gm->onLevelPassed;
    gm->onLevelPassed = [this, previous](int32_t lvId) {
      if (previous) previous(lvId);
      OnLevelPassed(lvId);
    };
  }
}

namespace {
const GamePageHint* Hint() {
  const PageManager* pm = PageManager::Instance();
  return pm && pm->gamePage ? pm->gamePage->hint : nullptr;
}
}  // namespace

void AutoPlayer::Queue(ff::PointerEventType type, ff::Vec2 p) { ff::App::Current().GetInput().Queue({type, p}); }

bool AutoPlayer::BoardAtRest() const {
  const GameManager* gm = GameManager::Instance();
  for (const FoodController* f : gm->Level().FoodList())
    if (ff::Tweens().IsTweening(&f->GetNode())) return false;
  return true;
}

std::optional<BoardMove> AutoPlayer::NextMove(ff::Vec2& touch) {
  const GameManager* gm = GameManager::Instance();
  const bool tutorial = gm->LvId() <= ApplicationModel::GameLearnMaxLevel;
  const BoardState& state = gm->Level().Board();
  std::optional<BoardMove> best = LevelSolver(state, tutorial).NextMove();
  // Tested before the hint is looked at, so a shown hint cannot hide that the board is lost.
  if (!best) return std::nullopt;
  // A hint on show (checked already) is followed.
  if (const GamePageHint* hint = Hint(); hint && hint->Shown() && hint->Shown()->Solvable()) best = hint->Shown()->move;
  // Writes touch only when a point is found, so a failed try leaves the caller's value alone.
  auto touchable = [&](const BoardMove& m) {
    const FoodController* root = gm->RootAt(RowColModel(m.from));
    const std::optional<ff::Vec2> p = root ? TouchReach::PointOn(*root) : std::nullopt;
    if (p) touch = *p;
    return p.has_value();
  };
  if (touchable(*best)) return best;
  // Taller stacks in front hide that stack from every ray: any other move that keeps the
  // level winnable will do.
  for (const BoardMove& m : state.LegalMoves(tutorial)) {
    if (m == *best) continue;
    BoardState after = state;
    const bool wins = after.Apply(m, tutorial) == BoardState::MoveResult::WON;
    // A move that wins at once counts without asking the solver about the finished board.
    // touchable comes last because it writes touch: run earlier, it could leave behind the point
    // of a move that is then rejected.
    if ((wins || LevelSolver(after, tutorial).NextMove()) && touchable(m)) return m;
  }
  return best;  // no touch can make progress; the stall count ends the run
}

void AutoPlayer::Update() {
  if (step == 0 && ads.Update()) return;  // an ad card is up: its buttons first
  if (step == 0 && menus.Update()) return;  // a menu is open: the board waits under it
  GameManager* gm = GameManager::Instance();
  if (!gm || gm->Level().FoodList().empty()) return;
  if (quitWhenNextLevelStarts && !gm->PassGame()) {
    ff::App::Current().Quit();
    return;
  }

  if (step > 0) {  // a swipe in progress: one pointer step a frame, then up
    // With a threshold of 50 the limit is 70: steps 1, 2 and 3 move to 20, 40 and 60 pixels; step
    // 4 would be 80, so the pointer lifts at 60, where the last move left it.
    if (step * kStepPixels <= GameManager::kSwipeThreshold + kStepPixels) {
      Queue(ff::PointerEventType::Move, from + dir * (kStepPixels * step));
      ++step;
    } else {
      Queue(ff::PointerEventType::Up, from + dir * (kStepPixels * (step - 1)));
      step = 0;
    }
    return;
  }

  if (gm->PassGame()) {
    // Three bites once the prompt is up, a squash apart.
    if (!promptUp || taps >= 3) return;
    if (tapWait > 0) {
      --tapWait;
      return;
    }
    const ff::Vec2 centre(ff::Screen::Width() * 0.5f, ff::Screen::Height() * 0.5f);
    Queue(ff::PointerEventType::Down, centre);
    Queue(ff::PointerEventType::Up, centre);
    ++taps;
    tapWait = kTapGapFrames;
    return;
  }

  if (!gm->AcceptsInput() || !BoardAtRest()) return;
  // Counted only with the board at rest and no ad card up, so a video's length does not use up the
  // wait.
  if (hintWait > 0) {
    --hintWait;
    return;
  }
  if (ads.TrySkipLevel(gm->LvId())) return;
  if (menus.TryOpen(gm->LvId())) return;
  // The hint is checked before a move is chosen, because the check needs the board as it was when
  // the hint was given.
  if (TryHint(*gm) || !CheckHint(*gm)) return;
  // Counted before the move is sought, so an undo or a stack with no touchable point uses up an
  // attempt too.
  if (Stalled(*gm)) return;
  ff::Vec2 touch{-1, -1};
  const std::optional<BoardMove> move = NextMove(touch);
  if (!move) {
    // A board that cannot be won any more (moved by hand): take the last move back.
    gm->UNDOOption();
    return;
  }
  if (touch.x < 0) return;  // nothing to touch: counted as an attempt all the same
  from = touch;
  switch (move->direct) {
    case MoveDirection::LEFT: dir = {-1, 0}; break;
    case MoveDirection::RIGHT: dir = {1, 0}; break;
    case MoveDirection::UP: dir = {0, 1}; break;  // screen y grows upwards
    case MoveDirection::DOWN: dir = {0, -1}; break;
    case MoveDirection::UNKNOWN: return;  // no move has it
  }
  Queue(ff::PointerEventType::Down, from);
  step = 1;
}

bool AutoPlayer::TryHint(const GameManager& gm) {
  const GamePageHint* hint = Hint();
  if (!hint || !hint->hintBtn || gm.LvId() % kHintEveryLevels != 0 || gm.LvId() == hintLevel || gm.MovesMade() == 0)
    return false;
  hintLevel = gm.LvId();
  hintWait = kHintWaitFrames;
  // Taken before the tap, so CheckHint can tell the price from the difference: 300 before and 200
  // after prints "for 100".
  hintCoins = ApplicationModel::User().MoneyCount();
  hintChecked = false;
  switch (hint->CurrentOffer()) {
    case GamePageHint::Offer::FREE: hintOffer = "free"; break;
    case GamePageHint::Offer::VIDEO: hintOffer = "by video"; break;
    case GamePageHint::Offer::COINS: hintOffer = "by coins"; break;
  }
  const ff::Vec2 p = ff::RectTransform::Of(&hint->hintBtn->GetNode())->ScreenRect().Center();
  Queue(ff::PointerEventType::Down, p);
  Queue(ff::PointerEventType::Up, p);
  return true;
}

bool AutoPlayer::CheckHint(const GameManager& gm) {
  const GamePageHint* hint = Hint();
  // True also means there is nothing to check, so play goes on if no hint has come up.
  if (hintChecked || gm.LvId() != hintLevel || !hint || !hint->Shown()) return true;
  hintChecked = true;
  const HintAdvice& shown = *hint->Shown();
  const bool tutorial = gm.LvId() <= ApplicationModel::GameLearnMaxLevel;
  LevelSolver solver(gm.Level().Board(), tutorial);
  const std::vector<BoardMove> winning = solver.WinningMoves();
  // A hint that is not solvable fails here whatever move it holds. When begins is true, winning is
  // not empty, which the front() below relies on.
  const bool begins = shown.Solvable() && std::find(winning.begin(), winning.end(), shown.move) != winning.end();
  const int32_t spent = hintCoins - ApplicationModel::User().MoneyCount();
  if (out) {
    std::string how = hintOffer;
    if (spent > 0) how += " for " + std::to_string(spent);
    if (begins)
      std::fprintf(out, "hint: level %d %s: %s, %s\n", gm.LvId(), how.c_str(), shown.move.ToString().c_str(),
                   shown.move == winning.front() ? "the solver's own move" : "another first move as short");
    else
      std::fprintf(out, "hint: level %d %s: %s begins no shortest solution; autoplay stops\n", gm.LvId(), how.c_str(),
                   shown.Solvable() ? shown.move.ToString().c_str() : "the way back");
    std::fflush(out);
  }
  if (!begins) ff::App::Current().Quit(1);
  return begins;
}

bool AutoPlayer::Stalled(const GameManager& gm) {
  const auto seen = std::make_pair(gm.LvId(), gm.MovesMade());
  if (seen != lastSeen) {
    lastSeen = seen;
    attempts = 0;
  }
  // Attempts 1 to 20 pass; the 21st with the same level and move count ends the run.
  if (++attempts <= kStallAttempts) return false;
  if (out) {
    std::fprintf(out, "level %d: no move after %d attempts; autoplay stops\n", gm.LvId(), kStallAttempts);
    std::fflush(out);
  }
  ff::App::Current().Quit(1);
  return true;
}

void AutoPlayer::OnLevelPassed(int32_t lvId) {
  // Counted before the limit is tested, and the test runs only after a win, so a limit of 0 still
  // plays one level, just as 1 does.
  ++passed;
  const GameManager* gm = GameManager::Instance();
  const double seconds = ff::App::Current().GetClock().Time() - gm->Level().StartGameTime();
  if (out) {
    std::fprintf(out, "level %d: %d moves, %.2f s\n", lvId, gm->MovesMade(), seconds);
    std::fflush(out);
  }
  // The screens after the win still pay out: quit once the next level has started.
  if (levelLimit >= 0 && passed >= levelLimit) quitWhenNextLevelStarts = true;
}
