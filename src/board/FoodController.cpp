/*
 * Keeps what one piece knows of its place on the board and switches the mesh it shows. InitInGame
 * gives it a home cell and a raised start position, from which the landing tween drops it. A flip
 * is recorded in parts: the moved root takes the target's cell, the target adds the moved
 * thickness, and the flip event brings the carried pieces along. A rollback undoes this by walking
 * the node hierarchy, so flips must be taken back newest first.
 */
#include "board/FoodController.h"

#include "model/GameEventManager.h"
#include "physics/BoxCollider.h"
#include "presentation/food/FoodModel.h"
#include "render/MeshRenderer.h"
#include "scene/Node.h"
#include "tween/TweenManager.h"

namespace {
// Markers stand this far off the piece's face, so they never sink into it.
constexpr float kMarkerGap = 0.012f;

// Built the same way for both calls, so that Unsubscribe names the same object and method as
// Subscribe did.
FoodFlipEvent Handler(FoodController* self) { return FoodFlipEvent::Of(self, &FoodController::OnFoodFlipEvent); }
}  // namespace

void FoodController::Awake() {
  model = GetNode().GetComponent<ff::FoodModel>();
  if (model) {
    meshInit = model->VariantNode(ff::FoodVariant::Whole);
    meshClipOne = model->VariantNode(ff::FoodVariant::OneBite);
    meshClipTwo = model->VariantNode(ff::FoodVariant::TwoBites);
    unLockMaterial = model->UnlockMaterial();
    lockMaterial = model->LockMaterial();
  }
  GameEventManager::OnFoodFlipEvent.Subscribe(Handler(this));
}

void FoodController::OnDestroy() { GameEventManager::OnFoodFlipEvent.Unsubscribe(Handler(this)); }

// With a model the variant is switched through it. Null takes the loop below instead, which
// matches no node and so hides all three.
void FoodController::ShowOnly(ff::Node* variant) {
  if (model && variant) {
    model->SetVariant(variant == meshClipTwo ? ff::FoodVariant::TwoBites
                      : variant == meshClipOne ? ff::FoodVariant::OneBite
                                               : ff::FoodVariant::Whole);
    return;
  }
  for (ff::Node* n : {meshInit, meshClipOne, meshClipTwo})
    if (n) n->SetActive(n == variant);
}

void FoodController::SetColliderEnabled(bool on) {
  if (auto* box = GetNode().GetComponent<ff::BoxCollider>()) box->SetEnabled(on);
}

void FoodController::InitInGame(const RowColModel& cell, FoodType kind, ff::Vec3 initPosition, bool newUnLock,
                                ff::Node* label) {
  auto* box = GetNode().GetComponent<ff::BoxCollider>();
  // Thickness comes from the picking box if there is one, else from the model, else it is 0.2.
  height = box ? box->Size().z : (model ? model->Thickness() : 0.2f);
  isNewUnLock = newUnLock;
  if (label) {
    // Up and right of the centre, on the face towards the viewer.
    label->SetLocalPosition({0.25f, 0.25f, -0.5f * height - kMarkerGap});
    newLabel = label;
  }
  initRowCol = cell;
  currentRowCol = cell;
  parentRowCol.reset();
  type = kind;
  initLocalPosition = initPosition;
  // Smaller z is nearer the viewer, so the piece waits 7 units in front of its cell until
  // PlayFoodToLandAnimation brings it in.
  GetNode().SetLocalPosition(initPosition - ff::Vec3(0, 0, kDropHeight));
  GetNode().SetLocalEulerAngles({0, 0, 0});
  heightTotal = height;
  ShowOnly(meshInit);
  // A piece on the board will be eaten: its bitten meshes are made now, not at the tap.
  if (model) model->ModelSet().VariantMesh(ff::FoodVariant::OneBite);
}

void FoodController::PlayFoodToLandAnimation(float delayTime) {
  // The delay lengthens the fall rather than postponing it: later pieces fall longer.
  ff::Tweens().LocalMove(&GetNode(), initLocalPosition, delayTime + 0.4f).SetEase(ff::Ease::OutQuad);
}

void FoodController::AttachKey(ff::Node* keyNode) {
  if (!keyNode) return;
  keyNode->SetParent(&GetNode(), false);
  keyNode->SetLocalPosition({0, 0, -0.5f * height - kMarkerGap});
  keyNode->SetLocalEulerAngles({0, 0, 0});
  key = keyNode;
  isKeyFood = true;
}

// Moves this root alone; the pieces it carries still name the old cell until the flip event
// reaches them.
void FoodController::Flip(const FoodController& aim) {
  currentRowCol = aim.initRowCol;
  parentRowCol = aim.initRowCol;
}

// Two single pieces of 0.2 give 0.4. The same amount is subtracted on release, so
// flipped.heightTotal must not change in between.
void FoodController::ReceiveFlippedStack(const FoodController& flipped) {
  heightTotal += flipped.heightTotal;
}

void FoodController::RollbackFlip() {
  currentRowCol = initRowCol;
  // Pointing at its own cell marks the piece as having no stack to leave;
  // GameManager::RollBackFood refuses it then.
  parentRowCol = initRowCol;
  ChangeChildCurrentRowColWhenRollBackFlip(GetNode());
}

void FoodController::ChangeChildCurrentRowColWhenRollBackFlip(ff::Node& node) {
  for (const auto& child : node.Children()) {
    // Carried pieces get this root's home cell, not their own: they had been flipped onto it
    // earlier and go on lying there.
    if (auto* piece = child->GetComponent<FoodController>()) piece->currentRowCol = initRowCol;
    ChangeChildCurrentRowColWhenRollBackFlip(*child);
  }
}

void FoodController::ReleaseFlippedStack(const FoodController& flipped) { heightTotal -= flipped.heightTotal; }

void FoodController::OnFoodFlipEvent(const RowColModel& aimInitRowCol, const RowColModel& flipInitRowCol) {
  // The flipped root has already changed cell in Flip and no longer matches; this catches the
  // pieces riding on it.
  if (currentRowCol && *currentRowCol == flipInitRowCol) currentRowCol = aimInitRowCol;
}

void FoodController::DisableNewLabel() {
  if (isNewUnLock && newLabel) {
    ff::Node* label = newLabel;
    // Held weakly, since the label may be destroyed during the 0.3 s shrink.
    ff::Tweens().Scale(label, 0.0f, 0.3f).OnComplete([w = ff::Weak<ff::Node>(label)] {
      if (ff::Node* n = w.Get()) n->SetActive(false);
    });
  }
  isNewUnLock = false;
}

void FoodController::Clip(int32_t clipStep) {
  GetNode().SetLocalEulerAngles({0, 0, 0});
  switch (clipStep) {
    case 1: ShowOnly(meshClipOne); break;
    case 2: ShowOnly(meshClipTwo); break;
    case 3: ShowOnly(nullptr); break;
    default: break;
  }
}

void FoodController::InitInKeyRewardAndSurpriseGiftPage() {
  ShowOnly(meshInit);
  SetColliderEnabled(false);
}

void FoodController::InitInFoodPage(bool isUnlock) {
  ShowOnly(meshInit);
  ReflashInFoodPage(isUnlock);
  SetColliderEnabled(false);
}

void FoodController::ReflashInFoodPage(bool isUnlock) {
  if (model) model->SetLocked(!isUnlock);
}

// Unlike InitInFoodPage this leaves the collider as it is.
void FoodController::InitInGamePassPage(bool isUnlock) {
  ShowOnly(meshInit);
  ReflashInFoodPage(isUnlock);
}
