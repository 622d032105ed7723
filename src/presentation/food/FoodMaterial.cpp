/*
 * Reads a food's colour and gloss settings from JSON, laying the given fields over a set of
 * defaults.
 */
#include "presentation/food/FoodMaterial.h"

#include <nlohmann/json.hpp>

#include "presentation/food/DescriptionFields.h"

namespace ff {

using namespace fields;

FoodMaterial FoodMaterial::FromJson(const nlohmann::json& j, const FoodMaterial& defaults, const std::string& name) {
  // Works on a copy whose values double as the defaults below, so an absent field leaves its value
  // as it was, unchecked.
  FoodMaterial m = defaults;
  if (j.is_null()) return m;
  if (!j.is_object()) Fail(name, "expected an object");
  const std::string p = name + ".";
  m.saturation = Num(j, "saturation", m.saturation, p, 0, 2);
  m.brightness = Num(j, "brightness", m.brightness, p, 0, 2);
  if (j.contains("tint")) m.tint = ParseColor(j["tint"], p + "tint");
  m.tintAmount = Num(j, "tintAmount", m.tintAmount, p, 0, 1);
  m.gloss = Num(j, "gloss", m.gloss, p, 0, 1);
  return m;
}

}  // namespace ff
