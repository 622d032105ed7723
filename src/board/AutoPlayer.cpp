#include "board/AutoPlayer.h"

#include "board/BoardState.h"
#include "board/FoodController.h"
#include "board/GameCameraRoot.h"
#include "board/GameManager.h"
#include "board/LevelSolver.h"
#include "input/Input.h"
#include "model/ApplicationModel.h"
#include "model/GameEventManager.h"
#include "platform/App.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "scene/Node.h"
#include "tween/TweenManager.h"

void AutoPlayer::Awake() {
  GameEventManager::OnFoodLoadFinshedEvent.Subscribe(FoodLoadFinshedEvent::Of(this, &AutoPlayer::OnPresented));
  GameEventManager::OnGameStartEvent.Subscribe(GameStartEvent::Of(this, &AutoPlayer::OnGameStart));
}

void AutoPlayer::OnDestroy() {
  GameEventManager::OnFoodLoadFinshedEvent.Unsubscribe(FoodLoadFinshedEvent::Of(this, &AutoPlayer::OnPresented));
  GameEventManager::OnGameStartEvent.Unsubscribe(GameStartEvent::Of(this, &AutoPlayer::OnGameStart));
}

void AutoPlayer::OnGameStart(int32_t) {
  taps = 0;
  tapWait = 0;
  step = 0;
  promptUp = false;
}

void AutoPlayer::Start() {
  if (GameManager* gm = GameManager::Instance()) {
    auto previous = gm->onLevelPassed;
    gm->onLevelPassed = [this, previous](int32_t lvId) {
      if (previous) previous(lvId);
      OnLevelPassed(lvId);
    };
  }
}

void AutoPlayer::Queue(ff::PointerEventType type, ff::Vec2 p) { ff::App::Current().GetInput().Queue({type, p}); }

bool AutoPlayer::BoardAtRest() const {
  const GameManager* gm = GameManager::Instance();
  for (const FoodController* f : gm->Level().FoodList())
    if (ff::Tweens().IsTweening(&f->GetNode())) return false;
  return true;
}

std::optional<BoardMove> AutoPlayer::NextMove() const {
  const GameManager* gm = GameManager::Instance();
  const LevelModel& level = gm->Level();
  const bool tutorial = gm->LvId() <= ApplicationModel::GameLearnMaxLevel;
  // The level's own rows are the trimmed board; replaying the undo record gives the
  // board as it stands.
  BoardState state = BoardState::FromLayout(level.CurrentLevelData().arrange2DList);
  for (const FoodController* p : level.UnDoFoodList()) {
    const RowColModel home = *p->initRowCol;
    const GAMEDIRECT d = p->parentRowCol->GetDirectWithSelf(home);
    if (d == GAMEDIRECT::UNKNOWN) return std::nullopt;
    state.Apply({home.Cell(), static_cast<MoveDirection>(d)}, tutorial);
  }
  LevelSolver solver(state, tutorial);
  return solver.NextMove();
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
  if (ads.TrySkipLevel(gm->LvId())) return;
  if (menus.TryOpen(gm->LvId())) return;
  const std::optional<BoardMove> move = NextMove();
  if (!move) {
    // A board that cannot be won any more (moved by hand): take the last move back.
    gm->UNDOOption();
    return;
  }
  FoodController* root = gm->RootAt(RowColModel(move->from));
  ff::Camera* camera = gm->gameUI.gameSceneCamera ? gm->gameUI.gameSceneCamera->_Camera() : ff::Camera::Main();
  if (!root || !camera) return;
  const ff::Vec3 s = camera->WorldToScreenPoint(root->GetNode().Position());
  from = {s.x, s.y};
  switch (move->direct) {
    case MoveDirection::LEFT: dir = {-1, 0}; break;
    case MoveDirection::RIGHT: dir = {1, 0}; break;
    case MoveDirection::UP: dir = {0, 1}; break;  // screen y grows upwards
    case MoveDirection::DOWN: dir = {0, -1}; break;
  }
  Queue(ff::PointerEventType::Down, from);
  step = 1;
}

void AutoPlayer::OnLevelPassed(int32_t lvId) {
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
