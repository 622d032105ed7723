/*
 * Plays the end of a won level as a chain of tweens and callbacks on the plate and the finished
 * stack. FlipFoodCompletePassGame starts the MoveUpFood routine, which waits for the flip to end,
 * fans the pieces out, closes them onto the plate and leaves it turning. Separate ClipFood calls
 * then lead to BiteStep, and bite 3 ends in GamePassOption. The steps share the level's piece
 * list, which SortFoodList must put in bottom-to-top order before the fan uses its indices as
 * heights.
 */
#include "game/CompletionSequence.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/FoodController.h"
#include "board/GameCameraRoot.h"
#include "board/PlateController.h"
#include "game/GameManager.h"
#include "game/NextScreen.h"
#include "model/ApplicationModel.h"
#include "model/GameEventManager.h"
#include "model/UserDataModel.h"
#include "presentation/GameAudioManager.h"
#include "presentation/GameEffectsModel.h"
#include "render/Camera.h"
#include "scene/Node.h"
#include "services/analytics/StatisticsController.h"
#include "tween/TweenManager.h"

namespace {
GameAudioManager* Audio() { return GameAudioManager::Instance(); }
}  // namespace

void CompletionSequence::FlipFoodCompletePassGame(ff::Node* root, ff::Sequence flipSequence) {
  gm.StartRoutine(MoveUpFood(root, flipSequence));
  const float y = gm.passGamePlateMovePosition.y;
  if (PlateController* plate = gm.gameUI.plateRoot) {
    ff::Node& node = plate->GetNode();
    node.SetPosition({root->Position().x, PlateStartY(node.Position().z), node.Position().z});
    node.SetActive(true);
  }
  const ff::Vec3 at = root->Position();
  ff::Tweens().Rotate(root, {30, 0, 0}, 0.5f);
  ff::Tweens().Move(root, {at.x, y - 0.5f, at.z}, 0.65f);
}

// Takes half the view's height at the plate's depth, treating the camera as looking straight along
// z, and goes one unit below that edge. With a 60 degree field of view and the eye at y 0, 10
// units away, that gives 0 - 5.77 - 1 = -6.77, which is lower than -5 and so is used.
float CompletionSequence::PlateStartY(float plateZ) const {
  // Out of view below the board: y = -5, or lower when the camera sees further down.
  float y = -5;
  ff::Camera* camera = gm.gameUI.gameSceneCamera ? gm.gameUI.gameSceneCamera->_Camera() : nullptr;
  if (camera && !camera->Orthographic()) {
    const ff::Vec3 eye = camera->GetNode().Position();
    const float halfHeight = std::tan(glm::radians(camera->FieldOfView() * 0.5f)) * std::abs(plateZ - eye.z);
    y = std::min(y, eye.y - halfHeight - 1.0f);
  }
  return y;
}

ff::Routine CompletionSequence::MoveUpFood(ff::Node* root, ff::Sequence flipSequence) {
  // The node may be destroyed while the routine waits, so a weak handle is what gets checked after
  // the wait.
  const ff::Weak<ff::Node> rootAlive(root);
  while (flipSequence.IsActive()) co_await ff::WaitEndOfFrame{};
  PlateController* plate = gm.gameUI.plateRoot;
  if (!plate || !rootAlive) co_return;
  if (GameAudioManager* audio = Audio()) audio->PlayWin();
  const float y = gm.passGamePlateMovePosition.y;
  const ff::Vec3 P = plate->InitPosition();
  ff::Node* plateNode = &plate->GetNode();
  auto& tw = ff::Tweens();
  ff::Sequence open = tw.Sequence().SetTarget(plateNode);
  open.Join(tw.Rotate(plateNode, {30, 0, 0}, 0.3f));
  open.Join(tw.Move(plateNode, {root->Position().x, y, P.z}, 0.3f));
  SortFoodList(root);
  auto& list = gm.Level().FoodList();
  for (size_t k = list.size(); k-- > 0;) {
    FoodController* f = list[k];
    ff::Node* n = &f->GetNode();
    const float i = static_cast<float>(k);
    // Higher pieces travel further towards negative z: with P.z at 0, piece 0 moves 0.8 and piece
    // 2 moves 1.5. Closing adds back 0.35 * i + 0.6, so every piece ends shifted by the same P.z -
    // 0.2 and the spacing survives.
    open.Join(tw.LocalMoveZ(n, n->LocalPosition().z - (0.35f * i + 0.8f - P.z), 0.3f).SetEase(ff::Ease::OutSine));
    // Kept so that closing can restore the angles from before the tilt.
    f->flipRotate = n->LocalEulerAngles();
    const ff::Vec3 fr = f->flipRotate;
    // Pieces with y at 90 or more tilt the opposite way about x: (0, 180, 0) goes to (-30, 180,
    // 0).
    open.Join(tw.LocalRotate(n, {fr.y < 90 ? fr.x + 30 : fr.x - 30, fr.y, fr.z}, 0.3f));
  }
  open.OnComplete([this, rootAlive] {
    PlateController* pl = gm.gameUI.plateRoot;
    ff::Node* root = rootAlive.Get();
    if (!pl || !root) return;
    const float yy = gm.passGamePlateMovePosition.y;
    const ff::Vec3 p0 = pl->InitPosition();
    ff::Node* plateN = &pl->GetNode();
    root->SetParent(plateN, true);
    auto& t = ff::Tweens();
    ff::Sequence close = t.Sequence().SetTarget(plateN);
    const auto& pieces = gm.Level().FoodList();
    for (size_t k = 0; k < pieces.size(); ++k) {
      ff::Node* n = &pieces[k]->GetNode();
      const float i = static_cast<float>(k);
      const float d = 0.025f * i + 0.3f;
      close.Join(t.LocalMoveZ(n, 0.35f * i + 0.6f + n->LocalPosition().z, d).SetEase(ff::Ease::InQuad));
      close.Join(t.LocalRotate(n, pieces[k]->flipRotate, d));
    }
    const float n = static_cast<float>(pieces.size());
    // Lasts as long as the top piece's closing move: five pieces give 0.025 * 4 + 0.3 = 0.4
    // seconds for both.
    close.Join(t.Move(plateN, {0, yy, p0.z}, 0.025f * (n - 1) + 0.3f).SetEase(ff::Ease::Linear));
    close.OnComplete([this, rootAlive] {
      PlateController* pl2 = gm.gameUI.plateRoot;
      ff::Node* root = rootAlive.Get();
      if (!pl2 || !root) return;
      GameEventManager::SendOnFoodLoadFinishedEvent();
      const float y2 = gm.passGamePlateMovePosition.y;
      const ff::Vec3 p1 = pl2->InitPosition();
      ff::Node* pn = &pl2->GetNode();
      auto& t2 = ff::Tweens();
      // The id lets the last bite or a level reset stop this turn midway.
      ff::Sequence turn = t2.Sequence().SetId(kPlateTurnId).SetTarget(pn);
      turn.Join(t2.PunchScale(root, {0, 0, -0.1f}, 1.0f, 6, 0));
      turn.Join(t2.Move(pn, {0, y2 + 0.7f, p1.z - 1}, 1.5f));
      turn.Join(t2.Rotate(pn, {45, 0, 135}, 1.5f));
    });
  });
}

// Larger z is lower in the stack, so falling z puts the bottom piece first; pieces at equal z keep
// their relative order. This reorders the level's own list.
void CompletionSequence::SortFoodList(ff::Node* parent) {
  auto& list = gm.Level().FoodList();
  std::stable_sort(list.begin(), list.end(), [](const FoodController* a, const FoodController* b) {
    return a->GetNode().Position().z > b->GetNode().Position().z;
  });
  for (size_t i = list.size(); i-- > 0;) {
    list[i]->GetNode().SetParent(parent, true);
    list[i]->order = static_cast<int32_t>(i);
  }
}

void CompletionSequence::ClipFood(int32_t clipStep) {
  PlateController* plate = gm.gameUI.plateRoot;
  if (!plate) return;
  auto& tw = ff::Tweens();
  tw.Kill(kClipScaleId);
  if (GameAudioManager* audio = Audio()) audio->PlayEatCrunch();
  ff::Node* node = &plate->GetNode();
  // Both halves of the pulse share one id, so the next bite or a level reset kills them together.
  tw.Scale(node, 1.2f, 0.1f).SetEase(ff::Ease::OutQuad).SetId(kClipScaleId);
  tw.Scale(node, 1.0f, 0.1f).SetDelay(0.1f).SetEase(ff::Ease::InQuad).SetId(kClipScaleId).OnComplete([this, clipStep] {
    BiteStep(clipStep);
  });
}

void CompletionSequence::BiteStep(int32_t clipStep) {
  PlateController* plate = gm.gameUI.plateRoot;
  if (!plate) return;
  for (FoodController* f : gm.Level().FoodList()) f->Clip(clipStep);
  ff::Node* node = &plate->GetNode();
  if (gm.gameUI.gameEffects)
    gm.gameUI.gameEffects->PlayEffectEatFood(node->Position() - ff::Vec3(0, 0, gm.MaxHeightTotal()));
  if (clipStep != 3) return;
  auto& tw = ff::Tweens();
  // The turn would otherwise keep moving and rotating the same node against the tweens below.
  tw.Kill(kPlateTurnId);
  if (GameAudioManager* audio = Audio()) audio->PlayPlateWobble();
  const float y = gm.passGamePlateMovePosition.y;
  const ff::Vec3 P = plate->InitPosition();
  tw.Move(node, {node->Position().x, y, P.z}, 0.5f);
  if (ff::Node* mesh = plate->Mesh()) {
    const ff::Vec3 e = mesh->LocalEulerAngles();
    for (int k = 0; k < 15; ++k) {
      // Targets run from -15 to -1 degrees, one every 0.2 seconds, and each return to 0 starts as
      // the next tilt does. The last return ends at 3.2 seconds, after the 2.5-second spin.
      tw.LocalRotate(mesh, {e.x, static_cast<float>(k - 15), e.z}, 0.2f).SetDelay(0.2f * k).SetEase(ff::Ease::Linear);
      tw.LocalRotate(mesh, {e.x, 0, e.z}, 0.2f).SetDelay(0.2f * k + 0.2f).SetEase(ff::Ease::Linear);
    }
  }
  const ff::Vec3 r = node->LocalEulerAngles();
  tw.LocalRotate(node, {r.x, r.y, 1320}, 2.5f, ff::RotateMode::FastBeyond360).OnComplete([this] { GamePassOption(); });
}

void CompletionSequence::GamePassOption() {
  UserDataModel& user = ApplicationModel::User();
  LevelModel& level = gm.Level();
  user.SetKeyCount(user.KeyCount() + level.ObtainKey());
  ApplicationModel::IncreaseStepPassLevel();
  ApplicationModel::showSurpriseGiftLastPassLevelCnt -= 1;
  StatisticsController::LogEvent("game_finish", AttributeMap{{"stage", gm.Stage()},
                                                             {"status", std::string("normal")},
                                                             {"time", GameManager::ClockTime() - level.StartGameTime()}});
  if (gm.onLevelPassed) gm.onLevelPassed(gm.LvId());
  // Comes last because starting another level replaces the record that `level` refers to.
  gm.Next().NextScreenAfterPass();
}
