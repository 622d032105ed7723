#pragma once
#include <nlohmann/json_fwd.hpp>

#include "render/ExtrusionParams.h"

namespace ff {

// Reads a `FoodModel` description (a template component: "shape", "size", "thickness",
// colours, bands, details, bites, ...) into what the engine's extruded mesh builder
// takes. Each shape brings its own defaults (a leaf's lobes, a fried egg's yolk) under
// the fields given. The bites become the notches, in order.
class FoodDescription {
 public:
  // Throws ModelError naming the field on an unknown shape or a malformed field.
  static ExtrusionParams Parse(const nlohmann::json& model);
};

}  // namespace ff
