#pragma once
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Math.h"
#include "render/Mesh.h"

namespace ff {

// The three display variants of a food piece: whole, after the first bite, after the second.
enum class FoodVariant { Whole = 0, OneBite = 1, TwoBites = 2 };
constexpr int kFoodVariantCount = 3;

// Colour parameters of a food's look on collection screens. The unlocked look keeps the
// model's colours; the locked look greys them out: `saturation` 0 is grey, `brightness`
// scales, and `tint` is blended in by `tintAmount`. `gloss` is the specular strength the
// renderer gives the material.
struct FoodMaterial {
  float saturation = 1;
  float brightness = 1;
  Color tint{1, 1, 1, 1};
  float tintAmount = 0;
  float gloss = 0.25f;

  // The defaults for a missing field: the locked defaults grey and darken.
  static FoodMaterial UnlockedDefault() { return {}; }
  static FoodMaterial LockedDefault() { return {0.08f, 0.55f, Color(0.60f, 0.64f, 0.72f), 0.30f, 0.05f}; }
  // Reads {"saturation","brightness","tint","tintAmount","gloss"}; absent fields (or a
  // null `j`) keep `defaults`. Throws ModelError naming the field under `name`.
  static FoodMaterial FromJson(const nlohmann::json& j, const FoodMaterial& defaults,
                               const std::string& name = "material");
};

// A food description that cannot be built: the message names the field.
class ModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds the meshes of a food piece from its `FoodModel` description (a template
// component): a 2D outline lying in the x-y plane, extruded along z by the thickness
// with rounded edges, coloured per vertex, with details (seeds, holes, char marks, ...)
// set into the top face (-z, towards the camera) and, when asked, the bottom face.
// Bites are round, scalloped notches cut into the rim; a bitten mesh is a smaller
// closed solid of the same piece.
//
// Every mesh is closed (each edge shared by exactly two triangles once coincident
// vertices are merged), wound counter-clockwise seen from outside in the engine's
// left-handed frame, with outward normals. The whole piece spans exactly the thickness
// along z, centred on z = 0 (the collider's z size); bitten variants stay within it.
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
  static Color ApplyMaterial(Color c, const FoodMaterial& material);
  static Color LockedColor(Color c, const FoodMaterial& lockMaterial) { return ApplyMaterial(c, lockMaterial); }
  // A copy of `mesh` with every vertex colour passed through `material`.
  static Mesh Recolored(const Mesh& mesh, const FoodMaterial& material);
};

}  // namespace ff
