#pragma once
#include <nlohmann/json_fwd.hpp>

namespace ff {
class Node;
}

// Lets templates name the component types of the food pieces and their props:
// "FoodModel" (the procedural model with its three display variants, engine/render) and
// "BoxCollider" (the picking box: "size", "center", "layer").
class FoodModelFactory {
 public:
  // Registers both types with ff::Resources; call once before the first template loads.
  static void Register();

  // The factories themselves; they throw with the field's name on a bad description.
  static void AddFoodModel(ff::Node& node, const nlohmann::json& fields);
  static void AddBoxCollider(ff::Node& node, const nlohmann::json& fields);
};
