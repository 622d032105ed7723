/*
 * Connects food models to the template loader and builds them ahead of use. Registration ties two
 * component names to functions that read their JSON and add the component to a node. Prewarming
 * walks the food templates and asks the model set cache for the same sets those nodes use later.
 * The prewarmer component runs that walk on a worker thread, or food by food from Update where
 * there are no threads.
 */
#include "presentation/food/FoodModelFactory.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "core/Log.h"
#include "core/Threads.h"
#include "physics/BoxCollider.h"
#include "presentation/food/FoodModel.h"
#include "scene/Node.h"
#include "scene/Resources.h"

void FoodModelFactory::Register() {
  ff::Resources::RegisterComponent("FoodModel", &FoodModelFactory::AddFoodModel);
  ff::Resources::RegisterComponent("BoxCollider", &FoodModelFactory::AddBoxCollider);
}

void FoodModelFactory::Prewarm(const std::vector<std::string>& foodNames, const std::atomic<bool>* stop) {
  for (const std::string& name : foodNames) {
    // Relaxed order is enough, as the flag hands over no other data.
    if (stop && stop->load(std::memory_order_relaxed)) return;
    ff::TemplatePtr t = ff::Resources::LoadTemplate("Prefabs/Cubes/" + name);
    if (!t) continue;  // already logged
    auto comps = t->root.find("components");
    if (comps == t->root.end() || !comps->is_array()) continue;
    for (const nlohmann::json& c : *comps) {
      if (c.value("type", "") != "FoodModel") continue;
      try {
        ff::FoodModelSet::Cached(c);
      } catch (const ff::ModelError& e) {
        ff::Log::Error("Prefabs/Cubes/{}: FoodModel: {}", name, e.what());
      }
    }
  }
}

void FoodModelFactory::AddFoodModel(ff::Node& node, const nlohmann::json& fields) {
  try {
    node.AddComponent<ff::FoodModel>(ff::FoodModelSet::Cached(fields));
  } catch (const ff::ModelError& e) {
    throw ff::TemplateError(e.what());
  }
}

void FoodModelFactory::AddBoxCollider(ff::Node& node, const nlohmann::json& fields) {
  const ff::Vec3 size = ff::Resources::RequiredField<ff::Vec3>(fields, "size");
  if (size.x <= 0 || size.y <= 0 || size.z <= 0) throw ff::TemplateError("field \"size\" must be positive");
  const ff::Vec3 center = ff::Resources::Field<ff::Vec3>(fields, "center", ff::Vec3(0));
  const int layer = ff::Resources::Field<int>(fields, "layer", -1);
  if (layer < -1 || layer > 31) throw ff::TemplateError("field \"layer\" must be -1 or 0..31");
  auto* box = node.AddComponent<ff::BoxCollider>();
  box->SetSize(size);
  box->SetCenter(center);
  box->SetCollisionLayer(layer);
}

void FoodModelPrewarmer::Begin(std::vector<std::string> foodNames) {
  // A started thread stays joinable until it is joined, even after its work is done, so with
  // threads a second Begin does nothing.
  if (worker_.joinable() || !left_.empty()) return;
  if (!ff::kHasThreads) {
    // Stored back to front so that pop_back takes the foods in the given order: a, b, c is kept as
    // c, b, a.
    left_.assign(foodNames.rbegin(), foodNames.rend());
    return;
  }
  try {
    worker_ = std::thread([this, names = std::move(foodNames)] { FoodModelFactory::Prewarm(names, &stop_); });
  } catch (const std::system_error&) {
    // No thread to be had: every food still builds when its first piece is placed.
  }
}

void FoodModelPrewarmer::Update() {
  if (left_.empty()) return;
  FoodModelFactory::Prewarm({left_.back()});
  left_.pop_back();
}

FoodModelPrewarmer::~FoodModelPrewarmer() {
  // Set before the join, or the join would wait for the whole list. The worker reads stop_ through
  // this, so it must end before the members are destroyed.
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}
