/*
 * Turns a held stack over onto its neighbour. FlipHoldFood lets the board apply the move first,
 * then re-parents the held root, updates the pieces and starts one tween sequence, whose end runs
 * FlipFoodComplete for the effects, the key and a possible tutorial take-back. The input lock goes
 * up once the move is accepted and comes down in FlipFoodComplete. BoardsBefore and UnDoFoodList
 * both gain an entry per move and must stay in step, because a take-back pops them together.
 */
#include "game/StackFlip.h"

#include <memory>
#include <utility>

#include "board/FoodController.h"
#include "board/PlateController.h"
#include "game/CompletionSequence.h"
#include "game/GameManager.h"
#include "game/GameScreens.h"
#include "game/HoldModel.h"
#include "game/ScenePieces.h"
#include "game/TakeBacks.h"
#include "game/TutorialHand.h"
#include "model/ApplicationModel.h"
#include "model/GameEventManager.h"
#include "presentation/GameAudioManager.h"
#include "presentation/GameEffectsModel.h"
#include "presentation/HapticsGate.h"
#include "render/Camera.h"
#include "scene/Node.h"
#include "tween/TweenManager.h"

namespace {
// A half turn about the axis across the swipe: sideways flips turn about y, up and down flips
// about x, with opposite signs for opposite directions.
ff::Vec3 FlipRotation(MoveDirection d) {
  switch (d) {
    case MoveDirection::LEFT: return {0, 180, 0};
    case MoveDirection::RIGHT: return {0, -180, 0};
    case MoveDirection::UP: return {180, 0, 0};
    case MoveDirection::DOWN: return {-180, 0, 0};
    case MoveDirection::UNKNOWN: break;
  }
  return {0, 0, 0};
}
}  // namespace

// What a running flip needs at its end; shared by its completion callback.
struct StackFlip::FlipMove {
  // Weak, because the pieces can be destroyed while the sequence still runs.
  ff::Weak<FoodController> hold;
  ff::Weak<FoodController> aim;
  // In the aimed root's local space; FlipFoodComplete turns it into a world point for the effect.
  ff::Vec3 aimPosition{0};
  bool takenBack = false;  // the rules take the move back once it has been shown
};

void StackFlip::FlipHoldFood(MoveDirection slipDirect, FoodController* a) {
  FoodController* h = HoldModel::Instance().Controller();
  // Never under the lock: settling the two stacks would stop a take-back's tweens, and
  // with them the lock release and the undo record's update at its end.
  if (!h || !a || h == a || !gm.AcceptsInput() || !h->currentRowCol || !a->currentRowCol) return;
  // The rules make the move; the pieces show what they made.
  const BoardMove move{h->currentRowCol->Cell(), slipDirect};
  // Direction and target arrive separately and must agree: the move has to end in the target's own
  // cell.
  if (move.To() != a->currentRowCol->Cell()) return;
  LevelModel& level = gm.Level();
  // Copied before Apply can change the board, and recorded only for an accepted move.
  BoardState before = level.Board();
  const BoardState::MoveResult result = level.Board().Apply(move, gm.LvId() <= ApplicationModel::GameLearnMaxLevel);
  if (result == BoardState::MoveResult::ILLEGAL) return;
  level.BoardsBefore().push_back(std::move(before));
  gm.SetLockCnt(gm.LockCnt() + 1);
  const ff::Vec3 r = FlipRotation(slipDirect);
  gm.Pieces().SettleRoot(*h);
  gm.Pieces().SettleRoot(*a);
  ff::Node& hNode = h->GetNode();
  ff::Node& aNode = a->GetNode();
  // Re-parented before the poses below are worked out, so LocalPosition and p are both in a's
  // space.
  hNode.SetParent(&aNode, true);

  // Face on face for any thicknesses: the far face of h's turned stack (its former top)
  // meets the top face of a's stack. Pieces are centred on their origin.
  const float zp = 0.5f * a->height - a->heightTotal - h->heightTotal + 0.5f * h->height;
  // Two single pieces 0.2 thick give 0.1 - 0.2 - 0.2 + 0.1 = -0.2, one thickness in front of a.
  // With the same pieces as roots of stacks totalling 0.6 for a and 0.4 for h, it is 0.1 - 0.6 -
  // 0.4 + 0.1 = -0.8. The heights have to be read here, before the two stacks are merged below.
  const ff::Vec3 p(0, 0, zp);
  const ff::Vec3 m = (hNode.LocalPosition() + p) * 0.5f;
  // Half a unit more than both thicknesses together: totals of 0.4 and 0.6 lift to -1.5.
  const float zLift = -(h->heightTotal + a->heightTotal + 0.5f);

  h->Flip(*a);
  a->ReceiveFlippedStack(*h);
  gm.SetMaxHeightTotal(a->heightTotal);
  GameEventManager::SendOnFoodFlipEvent(*a->initRowCol, *h->initRowCol);
  // Has to precede the PassGame test below, because a winning result sets that flag in here.
  AddUnDoFoodList(h, result);

  auto& tw = ff::Tweens();
  ff::Sequence seq = tw.Sequence().SetTarget(&hNode);
  seq.Join(tw.LocalMoveZ(&hNode, zLift, kFlipStep).SetEase(ff::Ease::Linear));
  seq.Join(tw.LocalMove(&hNode, {m.x, m.y, zLift}, kFlipStep).SetDelay(kFlipStep).SetEase(ff::Ease::Linear));
  seq.Join(tw.LocalRotate(&hNode, r, 2 * kFlipStep).SetEase(ff::Ease::Linear));
  seq.Join(tw.LocalMove(&hNode, p, 2 * kFlipStep).SetDelay(kFlipStep).SetEase(ff::Ease::Linear));

  if (gm.PassGame()) {
    ff::Node* parent = aNode.Parent();
    // The won stack gets a node of its own, placed at a's position before a moves under it.
    ff::Node* stack = parent ? parent->CreateChild("foodRoot") : nullptr;
    if (stack) {
      stack->SetPosition(aNode.Position());
      if (gm.gameUI.plateRoot) gm.gameUI.plateRoot->SetFoodRoot(stack);
      aNode.SetParent(stack, true);
      gm.Completion().FlipFoodCompletePassGame(stack, seq);
    }
  }
  h->DisableNewLabel();
  a->DisableNewLabel();

  auto flip = std::make_shared<FlipMove>(FlipMove{h, a, p, result == BoardState::MoveResult::TAKEN_BACK});
  seq.OnComplete([this, flip] {
    FoodController* aim = flip->aim.Get();
    if (!aim) return;
    // FlipFoodComplete reads the held piece back from HoldModel, so this flip's piece is put there
    // first, or none if it is gone.
    HoldModel::Instance().SetFood(flip->hold.Get() ? &flip->hold->GetNode() : nullptr);
    FlipFoodComplete(aim, flip->aimPosition, flip->takenBack);
  });
}

void StackFlip::AddUnDoFoodList(FoodController* food, BoardState::MoveResult result) {
  LevelModel& level = gm.Level();
  level.UnDoFoodList().push_back(food);
  if (result == BoardState::MoveResult::WON) {
    level.SetPassGame(true);
    GameEventManager::SendOnGamePassEvent();
  }
  if (gm.LvId() <= ApplicationModel::GameLearnMaxLevel) gm.Tutorial().LearnStop();
  if (GameScreens* screens = GameScreens::Current()) screens->SetUndoInteractable(true);
}

void StackFlip::FlipFoodComplete(FoodController* a, ff::Vec3 aimPosition, bool takenBack) {
  ff::Node& aNode = a->GetNode();
  if (gm.gameUI.gameEffects) gm.gameUI.gameEffects->PlayEffectFlip(aNode.TransformPoint(aimPosition));
  if (!gm.PassGame()) {
    // Input may return while this bump runs; SettleRoot stops it when the next move begins.
    ff::Tweens().Scale(&aNode, 1.05f, 0.1f);
    ff::Tweens().Scale(&aNode, 1.0f, 0.1f).SetDelay(0.1f);
  }
  gm.SetLockCnt(gm.LockCnt() - 1);
  FoodController* h = HoldModel::Instance().Controller();
  CheckAndFlyFoodObtainKey(a, h);
  HapticsGate::MediumImpact();
  if (GameAudioManager* audio = GameAudioManager::Instance()) audio->PlayFlip();
  if (!gm.PassGame()) FlipFoodCompleteNormal(takenBack);
}

void StackFlip::CheckAndFlyFoodObtainKey(FoodController* aimFood, FoodController* holdFood) {
  // At most one key is collected per flip, the aimed root's before the held one's. Clearing
  // isKeyFood keeps a later flip of the same piece from counting it again.
  FoodController* k = aimFood && aimFood->isKeyFood ? aimFood : holdFood && holdFood->isKeyFood ? holdFood : nullptr;
  if (!k) return;
  if (k->key) k->key->SetActive(false);
  k->isKeyFood = false;
  gm.Level().SetObtainKey(gm.Level().ObtainKey() + 1);
  // The key is already counted, so a missing camera or screens object costs only the flight.
  ff::Camera* camera = gm.Pieces().BoardCamera();
  if (GameScreens* screens = GameScreens::Current(); camera && screens)
    screens->FlyKey(camera->WorldToScreenPoint(k->GetNode().Position()));
}

void StackFlip::FlipFoodCompleteNormal(bool takenBack) {
  if (gm.LvId() > ApplicationModel::GameLearnMaxLevel) return;
  LevelModel& level = gm.Level();
  if (takenBack && !level.UnDoFoodList().empty()) {
    // A stack closed by both covers that is not the whole level: taken back at once.
    gm.SetLockCnt(gm.LockCnt() + 1);
    gm.TakeBack().RollBackFood(level.UnDoFoodList().back(), [this] {
      // The record goes first: that restores the board from before the move, and the hint is
      // chosen from that board.
      gm.TakeBack().RemoveLastUnDoFoodList();
      gm.Tutorial().LearnPlayHint();
      gm.SetLockCnt(gm.LockCnt() - 1);
    });
    return;
  }
  gm.Tutorial().LearnPlayHint();
}
