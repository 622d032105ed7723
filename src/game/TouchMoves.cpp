#include "game/TouchMoves.h"

#include <algorithm>
#include <cmath>

#include "board/BoardMove.h"
#include "board/FoodController.h"
#include "game/GameManager.h"
#include "game/HoldModel.h"
#include "game/ScenePieces.h"
#include "game/StackFlip.h"
#include "platform/App.h"
#include "presentation/GameAudioManager.h"
#include "scene/Node.h"
#include "services/ads/AdOverlay.h"
#include "tween/TweenManager.h"

void TouchMoves::MouseOption() {
  if (!ff::App::CurrentOrNull()) return;
  const ff::Input& input = ff::App::Current().GetInput();
  const ff::Vec2 p = input.PointerPosition();
  // A full-screen ad takes every touch; none of them reaches the board behind it.
  const AdOverlay* ad = AdOverlay::Current();
  if (input.PointerDownThisFrame() && ad && ad->TakesPointer()) return;
  if (input.PointerDownThisFrame()) {
    TouchBegin({p.x, p.y, 0});
  } else {
    TouchMove({p.x, p.y, 0});
  }
  if (input.PointerUpThisFrame()) TouchEnd();
}

void TouchMoves::TouchBegin(ff::Vec3 fingerPosition) {
  HoldModel& hold = HoldModel::Instance();
  if (hold.isHold || !gm.AcceptsInput()) return;
  FoodController* root = gm.Pieces().PickRoot({fingerPosition.x, fingerPosition.y});
  if (!root) return;
  hold.SetFood(&root->GetNode());
  hold.holdPosition = fingerPosition;
  hold.isHold = true;
}

void TouchMoves::TouchMove(ff::Vec3 fingerPosition) {
  HoldModel& hold = HoldModel::Instance();
  if (!hold.isHold) return;
  // Something raised the lock under the held finger (an undo key, a page, an ad): the
  // touch is over, and the finger must come down again for the next one.
  if (!gm.AcceptsInput()) {
    hold.isHold = false;
    return;
  }
  const ff::Vec3 d = fingerPosition - hold.holdPosition;
  const float distance = glm::length(d);
  if (distance < GameManager::kSwipeThreshold) return;
  float angle = glm::degrees(std::acos(std::clamp(d.y / distance, -1.0f, 1.0f)));
  if (d.x < 0) angle = -angle;
  MoveDirection slipDirect = MoveDirection::DOWN;
  FoodController* target = hold.Controller() ? GetAimFood(slipDirect, angle) : nullptr;
  if (target) {
    gm.Flips().FlipHoldFood(slipDirect, target);
  } else if (hold.Controller()) {
    WobbleWithoutTarget(slipDirect);
  }
  hold.isHold = false;
}

void TouchMoves::TouchEnd() { HoldModel::Instance().isHold = false; }

FoodController* TouchMoves::GetAimFood(MoveDirection& slipDirect, float a) {
  FoodController* held = HoldModel::Instance().Controller();
  if (!held || !held->currentRowCol) return nullptr;
  MoveDirection aimed = MoveDirection::UNKNOWN;
  if (a > -40 && a < 40) {
    aimed = MoveDirection::UP;
  } else if (a > 50 && a < 130) {
    aimed = MoveDirection::RIGHT;
  } else if (a > -130 && a < -50) {
    aimed = MoveDirection::LEFT;
  } else if (a < -140 || a > 140) {
    aimed = MoveDirection::DOWN;
  }
  if (aimed == MoveDirection::UNKNOWN) return nullptr;
  slipDirect = aimed;
  // The rules say whether the swipe is a move; the piece it lands on is the scene's.
  const BoardMove move{held->currentRowCol->Cell(), aimed};
  if (!gm.Level().Board().CanMove(move)) return nullptr;
  return gm.Pieces().RootAt(RowColModel(move.To()));
}

void TouchMoves::WobbleWithoutTarget(MoveDirection slipDirect) {
  FoodController* held = HoldModel::Instance().Controller();
  if (!held) return;
  ff::Vec3 r(0);
  switch (slipDirect) {
    case MoveDirection::LEFT: r = {0, 15, 0}; break;
    case MoveDirection::RIGHT: r = {0, -15, 0}; break;
    case MoveDirection::UP: r = {15, 0, 0}; break;
    case MoveDirection::DOWN: r = {-15, 0, 0}; break;
    case MoveDirection::UNKNOWN: break;
  }
  // A root still dropping or bumping comes to rest first, so the wobble never leaves it
  // hanging in the air.
  gm.Pieces().SettleRoot(*held);
  ff::Node* node = &held->GetNode();
  auto& tw = ff::Tweens();
  tw.LocalRotate(node, r, 0.15f).SetEase(ff::Ease::InOutQuad).OnComplete([] {
    if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayShake();
  });
  tw.LocalRotate(node, {0, 0, 0}, 0.15f).SetDelay(0.15f).SetEase(ff::Ease::OutQuad);
  tw.LocalRotate(node, -r * 0.5f, 0.1f).SetDelay(0.25f).SetEase(ff::Ease::Linear);
  tw.LocalRotate(node, {0, 0, 0}, 0.1f).SetDelay(0.4f).SetEase(ff::Ease::Linear);
}
