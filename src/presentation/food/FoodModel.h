#pragma once
#include <array>
#include <memory>

#include "presentation/food/FoodModelSet.h"
#include "scene/Component.h"

namespace ff {

class Material;
class MeshRenderer;

// A food piece's model: the three display variants (whole, one bite, two bites) as child
// nodes "meshInit", "meshClipOne" and "meshClipTwo", each drawn by a MeshRenderer, of
// which one is shown at a time. The locked look (collection screens) swaps in the greyed
// meshes and the lock material.
class FoodModel : public Component {
 public:
  explicit FoodModel(std::shared_ptr<const FoodModelSet> set);

  const FoodModelSet& ModelSet() const { return *set_; }
  float Thickness() const { return set_->thickness; }

  FoodVariant Variant() const { return variant_; }
  // Shows only that variant's node.
  void SetVariant(FoodVariant v);
  bool Locked() const { return locked_; }
  void SetLocked(bool locked);

  // The mesh the current variant shows: its own colours, or greyed while locked.
  const Mesh& CurrentMesh() const;
  // The variant's node and renderer; null until the node has its children (Awake).
  Node* VariantNode(FoodVariant v) const { return nodes_[static_cast<int>(v)]; }
  MeshRenderer* VariantRenderer(FoodVariant v) const { return renderers_[static_cast<int>(v)]; }
  // Per-piece materials, so one piece can fade or tint without touching the others.
  const std::shared_ptr<Material>& UnlockMaterial() const { return unlockMat_; }
  const std::shared_ptr<Material>& LockMaterial() const { return lockMat_; }

  static const char* VariantNodeName(FoodVariant v);

  void Awake() override;

 private:
  void Apply();

  std::shared_ptr<const FoodModelSet> set_;
  std::shared_ptr<Material> unlockMat_, lockMat_;
  std::array<Node*, kFoodVariantCount> nodes_{};
  std::array<MeshRenderer*, kFoodVariantCount> renderers_{};
  FoodVariant variant_ = FoodVariant::Whole;
  bool locked_ = false;
};

}  // namespace ff
