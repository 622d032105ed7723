/*
 * Builds the food model of one collection tile, gives it the owned or locked look, and keeps owned
 * models turning. Init sets up model, flag and look but starts no turn; that comes from OnEnable,
 * or from Reflash when ownership changes. Both call StopSpin before Spin, so turns don't pile up
 * on the same holder.
 */
#include "ui/pages/FoodPageFoodFrame.h"

#include <algorithm>
#include <string>

#include "board/FoodController.h"
#include "model/ApplicationModel.h"
#include "model/UserDataModel.h"
#include "presentation/LocalText.h"
#include "scene/Node.h"
#include "scene/Resources.h"
#include "tween/TweenManager.h"
#include "ui/Text.h"

namespace {
constexpr const char* kTemplateFolder = "Prefabs/Cubes/";
}  // namespace

// An index outside the catalogue, such as -1, makes no model and leaves foodController null; the
// flag and the badge are still set.
void FoodPageFoodFrame::Init(int32_t food) {
  foodIndex = food;
  foodController = nullptr;
  if (foodRoot && food >= 0 && static_cast<size_t>(food) < ApplicationModel::foodList.size()) {
    if (ff::Node* model = ff::Resources::Instantiate(kTemplateFolder + ApplicationModel::foodList[food], foodRoot)) {
      foodController = model->GetComponent<FoodController>();
      if (!foodController) foodController = model->AddComponent<FoodController>();
      ChangeLayer(model);
    }
  }
  const std::vector<int32_t>& owned = ApplicationModel::User().UnlockFoodList();
  isUnlock = std::find(owned.begin(), owned.end(), food) != owned.end();
  if (foodController) foodController->InitInFoodPage(isUnlock);
  if (nameText && food >= 0 && static_cast<size_t>(food) < ApplicationModel::foodList.size())
    LocalText::Set(nameText, "food." + ApplicationModel::foodList[food]);
  ShowOwnership();
}

void FoodPageFoodFrame::Reflash(bool unlock) {
  isUnlock = unlock;
  if (foodController) foodController->ReflashInFoodPage(isUnlock);
  ShowOwnership();
  if (!foodRoot) return;
  // Spin returns at once for a locked tile, so this reset is what puts that one back to the front.
  foodRoot->SetLocalEulerAngles({0, 0, 0});
  StopSpin();
  Spin();
}

void FoodPageFoodFrame::ChangeLayer(ff::Node* object) {
  if (object) object->SetLayerRecursively(ApplicationModel::UI_LAYER);
}

void FoodPageFoodFrame::OnEnable() {
  if (!isUnlock) return;
  StopSpin();
  Spin();
}

void FoodPageFoodFrame::OnDisable() { StopSpin(); }

void FoodPageFoodFrame::Spin() {
  // A closed page's tiles are inactive: they start turning when it opens.
  if (!foodRoot || !isUnlock || !IsActiveAndEnabled()) return;
  foodRoot->SetLocalEulerAngles({0, 0, 0});
  // FastBeyond360 makes -360 a full turn instead of no rotation at all. Linear easing keeps it at
  // a steady 360 / 2 = 180 degrees per second, with no slowing where two loops join.
  ff::Tweens()
      .LocalRotate(foodRoot, {0, -360, 0}, kTurnSeconds, ff::RotateMode::FastBeyond360)
      .SetEase(ff::Ease::Linear)
      .SetLoops(-1, ff::LoopType::Incremental);
}

void FoodPageFoodFrame::StopSpin() {
  if (foodRoot) ff::Tweens().KillTarget(foodRoot);
}

void FoodPageFoodFrame::ShowOwnership() {
  if (lockBadge) lockBadge->SetActive(!isUnlock);
  if (nameText) nameText->GetNode().SetActive(isUnlock);
}
