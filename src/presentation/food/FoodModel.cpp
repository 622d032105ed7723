#include "presentation/food/FoodModel.h"

#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "scene/Node.h"

namespace ff {

namespace {
std::shared_ptr<Material> MakeMaterial(const FoodMaterial& look) {
  auto m = std::make_shared<Material>();
  m->SetSpecular(look.gloss);
  m->SetShininess(16 + 40 * look.gloss);
  return m;
}
}  // namespace

FoodModel::FoodModel(std::shared_ptr<const FoodModelSet> set) : set_(std::move(set)) {
  unlockMat_ = MakeMaterial(set_->unlockMaterial);
  // The grey is baked into the locked meshes' colours (ModelBuilder::LockedColor), so the
  // lock material itself only dulls the highlight.
  lockMat_ = MakeMaterial(set_->lockMaterial);
}

const char* FoodModel::VariantNodeName(FoodVariant v) {
  switch (v) {
    case FoodVariant::OneBite: return "meshClipOne";
    case FoodVariant::TwoBites: return "meshClipTwo";
    default: return "meshInit";
  }
}

void FoodModel::Awake() {
  Node& node = GetNode();
  for (int v = 0; v < kFoodVariantCount; ++v) {
    const auto variant = static_cast<FoodVariant>(v);
    Node* child = node.Find(VariantNodeName(variant));
    if (!child) child = node.CreateChild(VariantNodeName(variant));
    child->SetLayer(node.Layer());
    MeshRenderer* r = child->GetComponent<MeshRenderer>();
    if (!r) r = child->AddComponent<MeshRenderer>();
    nodes_[v] = child;
    renderers_[v] = r;
  }
  Apply();
}

void FoodModel::SetVariant(FoodVariant v) {
  variant_ = v;
  Apply();
}

void FoodModel::SetLocked(bool locked) {
  locked_ = locked;
  Apply();
}

const Mesh& FoodModel::CurrentMesh() const {
  return locked_ ? *set_->LockedMesh(variant_) : *set_->VariantMesh(variant_);
}

void FoodModel::Apply() {
  for (int v = 0; v < kFoodVariantCount; ++v) {
    if (!nodes_[v]) continue;
    const bool shown = v == static_cast<int>(variant_);
    nodes_[v]->SetActive(shown);
    // Only the shown variant's mesh is made (bitten, or recoloured for the locked look): a
    // hidden node holds the whole piece in its own colours until it is shown.
    const auto variant = shown ? static_cast<FoodVariant>(v) : FoodVariant::Whole;
    renderers_[v]->SetMesh(locked_ && shown ? set_->LockedMesh(variant) : set_->VariantMesh(variant));
    renderers_[v]->SetMaterial(locked_ ? lockMat_ : unlockMat_);
  }
}

}  // namespace ff
