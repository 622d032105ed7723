/*
 * Turns a food description into meshes by parsing it into an extrusion and passing that on with a
 * bit mask of the variants wanted. The description is parsed afresh on each call, the size queries
 * included, and no result is kept here.
 */
#include "presentation/food/ModelBuilder.h"

#include <nlohmann/json.hpp>

#include "presentation/food/FoodDescription.h"
#include "presentation/food/FoodShapes.h"
#include "render/ExtrudedMesh.h"

namespace ff {

Mesh ModelBuilder::Build(const nlohmann::json& model, FoodVariant variant) {
  const int v = static_cast<int>(variant);
  // The mask has one bit for each variant: TwoBites gives 1u << 2 = 0b100, and the mesh is then
  // taken from index 2.
  auto meshes = ExtrudedMesh::Build(FoodDescription::Parse(model), kFoodVariantCount, 1u << v);
  return std::move(meshes[v]);
}

std::array<Mesh, kFoodVariantCount> ModelBuilder::BuildAll(const nlohmann::json& model) {
  auto meshes = ExtrudedMesh::Build(FoodDescription::Parse(model), kFoodVariantCount, 0b111);
  std::array<Mesh, kFoodVariantCount> out;
  for (int v = 0; v < kFoodVariantCount; ++v) out[v] = std::move(meshes[v]);
  return out;
}

float ModelBuilder::Thickness(const nlohmann::json& model) { return FoodDescription::Parse(model).thickness; }

Vec2 ModelBuilder::Footprint(const nlohmann::json& model) { return FoodDescription::Parse(model).size; }

const std::vector<std::string>& ModelBuilder::Shapes() { return FoodShapes::Names(); }

}  // namespace ff
