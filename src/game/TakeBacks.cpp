/*
 * Plays moves backwards, newest first. RollBackFood does the turning for the undo button, the
 * reset and the tutorial's automatic take-back; its callers pass a callback that calls
 * RemoveLastUnDoFoodList, so the board and the undo record change only once the piece has landed.
 * Locks are counted, so a caller can hold its own around the one RollBackFood raises. Skipping a
 * level takes nothing back: it marks the level passed, clears the pieces and starts the game
 * again.
 */
#include "game/TakeBacks.h"

#include <memory>
#include <string>
#include <utility>

#include "board/FoodController.h"
#include "game/GameManager.h"
#include "game/GameScreens.h"
#include "game/LevelSetup.h"
#include "game/ScenePieces.h"
#include "game/TutorialHand.h"
#include "model/ApplicationModel.h"
#include "presentation/GameAudioManager.h"
#include "presentation/HapticsGate.h"
#include "scene/Node.h"
#include "services/analytics/StatisticsController.h"
#include "tween/TweenManager.h"

void TakeBacks::RollBackFood(FoodController* p, std::function<void()> callBack) {
  if (!p) return;
  // Stays up until the piece lands. A take-back that cannot start lowers it again at once and
  // never runs the callback, which is how ResetOption notices a refusal.
  gm.SetLockCnt(gm.LockCnt() + 1);
  FoodController* a = gm.Pieces().ByInitCell(p->parentRowCol);
  if (!a || a == p || !p->currentRowCol || !gm.gameUI.foodRoot) {
    gm.SetLockCnt(gm.LockCnt() - 1);
    return;
  }
  const MoveDirection dir = p->initRowCol->GetDirectWithSelf(*p->currentRowCol);
  ff::Node& node = p->GetNode();
  gm.Pieces().SettleRoot(*a);  // a bump still running would skew the pose read below
  const ff::Vec3 e = node.LocalEulerAngles();
  ff::Vec3 v(0);
  switch (dir) {
    case MoveDirection::LEFT: v = ff::Vec3(0, 180, 0) + e; break;
    case MoveDirection::RIGHT: v = ff::Vec3(0, -180, 0) + e; break;
    case MoveDirection::UP: v = {-180, 0, 0}; break;
    case MoveDirection::DOWN: v = {180, 0, 0}; break;
    case MoveDirection::UNKNOWN: break;
  }
  node.SetParent(gm.gameUI.foodRoot, true);
  node.SetLocalScale({1, 1, 1});
  // Read after the re-parenting, so it is in foodRoot's space like initLocalPosition. The first
  // half of the turn goes one thickness nearer the camera: g = -0.8 with a height of 0.2 heads for
  // z = -1.0.
  const float g = node.LocalPosition().z;
  const ff::Vec3 home = p->initLocalPosition;
  p->RollbackFlip();
  a->ReleaseFlippedStack(*p);

  auto& tw = ff::Tweens();
  const ff::Vec3 now = node.LocalEulerAngles();
  tw.LocalRotate(&node, now + v * 0.5f, 0.15f).SetEase(ff::Ease::Linear);
  tw.LocalRotate(&node, {0, 0, 0}, 0.15f).SetDelay(0.15f).SetEase(ff::Ease::Linear);
  tw.LocalMove(&node, {home.x, home.y, g - p->height}, 0.15f).SetEase(ff::Ease::Linear);
  tw.LocalMove(&node, {home.x, home.y, home.z - 0.5f}, 0.15f).SetDelay(0.15f).SetEase(ff::Ease::Linear);
  auto done = std::make_shared<std::function<void()>>(std::move(callBack));
  // The landing ends at 0.225 + 0.075 = 0.30 s, together with the second half of the turn (0.15 +
  // 0.15), so the callback sees the piece at home.
  tw.LocalMove(&node, home, 0.075f).SetDelay(0.225f).SetEase(ff::Ease::Linear).OnComplete([this, done] {
    HapticsGate::MediumImpact();
    if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayFlip();
    if (*done) (*done)();
    gm.SetLockCnt(gm.LockCnt() - 1);
  });
}

void TakeBacks::RemoveLastUnDoFoodList() {
  LevelModel& level = gm.Level();
  auto& undo = level.UnDoFoodList();
  if (!undo.empty()) undo.pop_back();
  // Both records shrink together; the snapshot taken before the move becomes the board again.
  auto& boards = level.BoardsBefore();
  if (!boards.empty()) {
    level.Board() = std::move(boards.back());
    boards.pop_back();
  }
  if (GameScreens* screens = GameScreens::Current(); undo.empty() && screens) screens->SetUndoInteractable(false);
}

void TakeBacks::UNDOOption() {
  LevelModel& level = gm.Level();
  if (level.UnDoFoodList().empty() || !gm.AcceptsInput()) return;
  // This lock covers only the start. From a count of 0 it goes to 1, RollBackFood makes it 2, the
  // last line here brings it back to 1, and the landing to 0. A refused start ends at 0 as well.
  gm.SetLockCnt(gm.LockCnt() + 1);
  const bool tutorial = gm.LvId() <= ApplicationModel::GameLearnMaxLevel;
  if (tutorial) gm.Tutorial().LearnStop();
  RollBackFood(level.UnDoFoodList().back(), [this] {
    RemoveLastUnDoFoodList();
    if (gm.LvId() <= ApplicationModel::GameLearnMaxLevel) gm.Tutorial().LearnPlayHint();
  });
  gm.SetLockCnt(gm.LockCnt() - 1);
}

ff::Routine TakeBacks::ResetOption() {
  if (gm.Level().UnDoFoodList().empty() || !gm.AcceptsInput()) {
    co_await ff::WaitFrame{};
    co_return;
  }
  // The reset holds the lock from its first take-back to its last, so no touch (and no
  // second reset) slips into the frame between two of them.
  LevelModel* playing = &gm.Level();
  gm.SetLockCnt(gm.LockCnt() + 1);
  while (!gm.Level().UnDoFoodList().empty()) {
    auto finished = std::make_shared<bool>(false);
    // A started take-back leaves the count one higher; an equal count means the callback will
    // never come, and waiting for it would never end.
    const int32_t before = gm.LockCnt();
    // The callback pops the record, so each pass shortens the list by one: three moves take three
    // passes.
    RollBackFood(gm.Level().UnDoFoodList().back(), [this, finished] {
      RemoveLastUnDoFoodList();
      *finished = true;
    });
    if (gm.LockCnt() == before) break;  // nothing to take back to
    // Named, not a temporary: GCC 12 mishandles a temporary awaitable holding a capturing
    // lambda inside this loop (a crash on the second take-back in optimised builds).
    ff::WaitUntil tookBack{[finished] { return *finished; }};
    co_await tookBack;
    if (&gm.Level() != playing) co_return;  // the level was replaced under the reset
  }
  gm.SetLockCnt(gm.LockCnt() - 1);
  if (gm.LvId() <= ApplicationModel::GameLearnMaxLevel) gm.Tutorial().LearnPlayHint();
  StatisticsController::LogEvent("game_reset_button_click", AttributeMap{{"stage", gm.Stage()}});
}

void TakeBacks::SkipLevel() {
  LevelModel& level = gm.Level();
  level.SetPassGame(true);
  // Raised before StartGame, so NextLevelNumber already names the following level by then.
  ApplicationModel::IncreaseStepPassLevel();
  // A skipped level counts towards the surprise gift, which NextScreen allows at 0 or below.
  ApplicationModel::showSurpriseGiftLastPassLevelCnt -= 1;
  StatisticsController::LogEvent("game_finish", AttributeMap{{"stage", gm.Stage()},
                                                             {"status", std::string("skip")},
                                                             {"time", GameManager::ClockTime() - level.StartGameTime()}});
  gm.Tutorial().LearnStop();
  gm.Pieces().DestroyPieces();
  gm.Setup().StartGame();
}
