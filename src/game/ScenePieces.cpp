/*
 * Finds pieces through the two cells each one carries: where it was laid out and where it lies
 * now. The two agree for a stack root, so a carried piece's current cell leads back to the root
 * laid out there.
 */
#include "game/ScenePieces.h"

#include "board/FoodController.h"
#include "board/GameCameraRoot.h"
#include "game/GameManager.h"
#include "physics/Physics.h"
#include "render/Camera.h"
#include "scene/Node.h"
#include "tween/TweenManager.h"

FoodController* ScenePieces::RootAt(const RowColModel& cell) const {
  for (FoodController* f : gm.Level().FoodList())
    if (f->currentRowCol && f->initRowCol && *f->currentRowCol == cell && *f->initRowCol == cell) return f;
  return nullptr;
}

FoodController* ScenePieces::ByInitCell(const std::optional<RowColModel>& cell) const {
  if (!cell) return nullptr;
  for (FoodController* f : gm.Level().FoodList())
    if (f->initRowCol && *f->initRowCol == *cell) return f;
  return nullptr;
}

ff::Camera* ScenePieces::BoardCamera() const {
  ff::Camera* camera = gm.gameUI.gameSceneCamera ? gm.gameUI.gameSceneCamera->_Camera() : nullptr;
  return camera ? camera : ff::Camera::Main();
}

FoodController* ScenePieces::PickRoot(ff::Vec2 screenPoint) const {
  ff::Camera* camera = BoardCamera();
  if (!camera) return nullptr;
  ff::RaycastHit hit;
  const ff::Ray ray = camera->ScreenPointToRay(screenPoint);
  if (!ff::Physics::Raycast(ray, hit, kPickDistance, ff::LayerBit(kPickLayer))) return nullptr;
  auto* touched = hit.node ? hit.node->GetComponent<FoodController>() : nullptr;
  // A piece laid out in column 2 that now lies in column 3 has column 3 as its current cell; the
  // piece laid out there is the root.
  return touched ? ByInitCell(touched->currentRowCol) : nullptr;
}

void ScenePieces::SettleRoot(FoodController& root) const {
  ff::Node& node = root.GetNode();
  ff::Tweens().KillTarget(&node);
  // The resting pose is relative to foodRoot, so it fits only a root parented there.
  if (node.Parent() == gm.gameUI.foodRoot) {
    node.SetLocalPosition(root.initLocalPosition);
    node.SetLocalEulerAngles({0, 0, 0});
  }
  node.SetLocalScale({1, 1, 1});
}

void ScenePieces::DestroyPieces() const {
  LevelModel& level = gm.Level();
  // Nodes go first, while the list still holds the pointers to them.
  for (FoodController* f : level.FoodList()) ff::Node::Destroy(&f->GetNode());
  level.FoodList().clear();
  level.UnDoFoodList().clear();
  level.BoardsBefore().clear();
}
