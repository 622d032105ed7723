#pragma once
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/Math.h"
#include "presentation/food/DescriptionFields.h"
#include "presentation/food/FoodMaterial.h"
#include "presentation/food/FoodVariant.h"
#include "render/Mesh.h"

namespace ff {

// Builds the meshes of a food piece from its `FoodModel` description (a template
// component): the description is read into an extrusion (FoodDescription) and built by
// the engine's ExtrudedMesh, the bites being its notches. The whole piece spans exactly
// the thickness along z, centred on z = 0 (the collider's z size); bitten variants stay
// within it. Every mesh is closed with outward normals.
class ModelBuilder {
 public:
  // Throws ModelError on an unknown shape or a malformed field.
  static Mesh Build(const nlohmann::json& model, FoodVariant variant);
  static std::array<Mesh, kFoodVariantCount> BuildAll(const nlohmann::json& model);

  // The piece's thickness (z size) and footprint (x, y size of the box it fits in).
  static float Thickness(const nlohmann::json& model);
  static Vec2 Footprint(const nlohmann::json& model);

  // The shape vocabulary of the "shape" field.
  static const std::vector<std::string>& Shapes();

  // A vertex colour seen through a material: the locked look desaturates and darkens.
  static Color ApplyMaterial(Color c, const FoodMaterial& material) { return material.Apply(c); }
  static Color LockedColor(Color c, const FoodMaterial& lockMaterial) { return ApplyMaterial(c, lockMaterial); }
  // A copy of `mesh` with every vertex colour passed through `material`.
  static Mesh Recolored(const Mesh& mesh, const FoodMaterial& material) { return material.Recolored(mesh); }
};

}  // namespace ff
