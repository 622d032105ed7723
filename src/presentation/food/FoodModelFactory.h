#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace ff {
class Node;
}

// Lets templates name the component types of the food pieces and their props:
// "FoodModel" (the procedural model with its three display variants, FoodModel.h) and
// "BoxCollider" (the picking box: "size", "center", "layer").
class FoodModelFactory {
 public:
  // Registers both types with ff::Resources; call once before the first template loads.
  static void Register();

  // Builds the models of the named foods ahead of use (e.g. while the loading screen
  // shows), so the first board or the food page does not stall on building them; a
  // food whose template is missing or broken is logged and skipped.
  static void Prewarm(const std::vector<std::string>& foodNames);

  // The factories themselves; they throw with the field's name on a bad description.
  static void AddFoodModel(ff::Node& node, const nlohmann::json& fields);
  static void AddBoxCollider(ff::Node& node, const nlohmann::json& fields);
};
