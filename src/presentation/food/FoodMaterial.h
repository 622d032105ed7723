#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "core/Math.h"
#include "render/ColorAdjustment.h"

namespace ff {

// Colour parameters of a food's look on collection screens. The unlocked look keeps the
// model's colours; the locked look greys them out: `saturation` 0 is grey, `brightness`
// scales, and `tint` is blended in by `tintAmount`. `gloss` is the specular strength the
// renderer gives the material.
struct FoodMaterial : ColorAdjustment {
  float gloss = 0.25f;

  // The defaults for a missing field: the locked defaults grey and darken.
  static FoodMaterial UnlockedDefault() { return {}; }
  static FoodMaterial LockedDefault() { return {{0.08f, 0.55f, Color(0.60f, 0.64f, 0.72f), 0.30f}, 0.05f}; }
  // Reads {"saturation","brightness","tint","tintAmount","gloss"}; absent fields (or a
  // null `j`) keep `defaults`. Throws ModelError naming the field under `name`.
  static FoodMaterial FromJson(const nlohmann::json& j, const FoodMaterial& defaults,
                               const std::string& name = "material");
};

}  // namespace ff
