#pragma once
#include <array>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "render/Mesh.h"
#include "presentation/food/ModelBuilder.h"

namespace ff {

// The built meshes of one food description: the three variants in their own colours and
// in the locked look, with the piece's size and its two material looks. Every piece of
// the same food shares one set; the meshes are never edited after building.
struct FoodModelSet {
  float thickness = 0;
  Vec2 footprint{0};
  FoodMaterial unlockMaterial;
  FoodMaterial lockMaterial;

  // Builds a set from a `FoodModel` description; throws ModelError naming the field.
  static std::shared_ptr<const FoodModelSet> Build(const nlohmann::json& model);
  // The same, served from a cache keyed by the description, so a food placed many times
  // is built once.
  static std::shared_ptr<const FoodModelSet> Cached(const nlohmann::json& model);
  static void ClearCache();

  // A variant in its own colours. The whole piece is built with the set, the two bitten
  // ones together on first use: most foods are only ever seen whole (the collection's
  // tiles). Safe from any thread.
  std::shared_ptr<Mesh> VariantMesh(FoodVariant v) const;
  // A variant in the locked look, recoloured on first use: most foods on a board are
  // never shown locked. Safe from any thread.
  std::shared_ptr<Mesh> LockedMesh(FoodVariant v) const;

 private:
  // With mutex_ held: the variant, its bitten siblings built on first use.
  std::shared_ptr<Mesh> BuildVariant(int v) const;

  std::string description_;  // the description as text, for building the bitten variants
  mutable std::mutex mutex_;
  mutable std::array<std::shared_ptr<Mesh>, kFoodVariantCount> meshes_, lockedMeshes_;
};

}  // namespace ff
