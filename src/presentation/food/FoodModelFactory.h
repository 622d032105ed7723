#pragma once
#include <atomic>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <thread>
#include <vector>

#include "scene/Component.h"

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
  // `stop`, when given, is read between foods: once true, the rest are left unbuilt.
  static void Prewarm(const std::vector<std::string>& foodNames, const std::atomic<bool>* stop = nullptr);

  // The factories themselves; they throw with the field's name on a bad description.
  static void AddFoodModel(ff::Node& node, const nlohmann::json& fields);
  static void AddBoxCollider(ff::Node& node, const nlohmann::json& fields);
};

// Builds the named foods' models on a worker thread while the game runs, so the scene's
// first frame does not wait for foods it does not show. A piece placed before its food
// is built builds it there and then (the cache hands the same set to both); only CPU
// meshes are made here, the GL upload stays with the first draw on the main thread.
// Destroying the component stops the worker after its current food and joins it. A build
// without threads (the page) builds one food a frame on the main thread instead.
class FoodModelPrewarmer : public ff::Component {
 public:
  void Begin(std::vector<std::string> foodNames);
  ~FoodModelPrewarmer() override;
  void Update() override;

 private:
  std::atomic<bool> stop_{false};
  std::thread worker_;
  std::vector<std::string> left_;  // without threads: the foods still to build, last first
};
