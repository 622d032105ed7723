#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "board/FoodType.h"
#include "board/RowColModel.h"
#include "core/Math.h"
#include "scene/Component.h"

namespace ff {
class FoodModel;
class Material;
class Node;
}  // namespace ff

// One piece on its node (added to a food template's instance). On the board it knows its
// cells, its thickness and the thickness of the stack it carries; pieces shown on other
// screens have no cells and only switch their look.
//
// Stacks are the node hierarchy: a flipped root becomes a child of the root it landed on,
// and every piece of a stack shares the stack's cell as currentRowCol.
class FoodController : public ff::Component {
 public:
  ff::Node* meshInit = nullptr;
  ff::Node* meshClipOne = nullptr;
  ff::Node* meshClipTwo = nullptr;
  std::shared_ptr<ff::Material> unLockMaterial;
  std::shared_ptr<ff::Material> lockMaterial;
  std::optional<RowColModel> initRowCol;
  std::optional<RowColModel> currentRowCol;
  std::optional<RowColModel> parentRowCol;
  ff::Vec3 initLocalPosition{0};
  FoodType type = FoodType::NORMAL;
  float height = 0;
  float heightTotal = 0;
  int32_t order = 0;
  bool isKeyFood = false;
  bool isNewUnLock = false;
  ff::Node* key = nullptr;
  ff::Node* newLabel = nullptr;
  ff::Vec3 flipRotate{0};

  // How far the drop starts above the cell, towards the viewer.
  static constexpr float kDropHeight = 7;

  void Awake() override;
  void OnDestroy() override;

  // --- board ---
  void InitInGame(const RowColModel& initRowCol, FoodType type, ff::Vec3 initPosition, bool isNewUnLock,
                  ff::Node* newLabel);
  void PlayFoodToLandAnimation(float delayTime);
  // Puts the key marker on the face towards the viewer.
  void AttachKey(ff::Node* keyNode);
  // This root was flipped onto `aim`.
  void Flip(const FoodController& aim);
  // On the target root: carries the moved root's stack now.
  void ReceiveFlippedStack(const FoodController& flipped);
  // This root goes home, with every piece it carries.
  void RollbackFlip();
  void ReleaseFlippedStack(const FoodController& flipped);
  void OnFoodFlipEvent(const RowColModel& aimInitRowCol, const RowColModel& flipInitRowCol);
  void DisableNewLabel();
  // Bite 1 and 2 show the bitten variants, 3 hides the piece; the rotation resets first.
  void Clip(int32_t clipStep);
  bool IsRoot() const { return initRowCol && currentRowCol && *initRowCol == *currentRowCol; }

  // --- other screens: shown only, no cells ---
  void InitInKeyRewardAndSurpriseGiftPage();
  void InitInFoodPage(bool isUnlock);
  void ReflashInFoodPage(bool isUnlock);
  void InitInGamePassPage(bool isUnlock);

  ff::FoodModel* Model() const { return model; }

 private:
  void ChangeChildCurrentRowColWhenRollBackFlip(ff::Node& node);
  void ShowOnly(ff::Node* variant);
  void SetColliderEnabled(bool on);

  ff::FoodModel* model = nullptr;
};
