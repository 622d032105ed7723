/*
 * Builds the meshes of a food description and shares the result between callers through a
 * process-wide map keyed by the description's JSON text. A new set holds just the whole mesh; the
 * bitten and locked meshes are filled in later by const methods that write to mutable arrays under
 * the set's own mutex. The map has a separate mutex, which is not held while a set is being built.
 */
#include "presentation/food/FoodModelSet.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

namespace ff {

namespace {
std::mutex gMutex;
std::map<std::string, std::shared_ptr<const FoodModelSet>>& Cache() {
  static std::map<std::string, std::shared_ptr<const FoodModelSet>> cache;
  return cache;
}
}  // namespace

std::shared_ptr<const FoodModelSet> FoodModelSet::Build(const nlohmann::json& model) {
  auto set = std::make_shared<FoodModelSet>();
  set->thickness = ModelBuilder::Thickness(model);
  set->footprint = ModelBuilder::Footprint(model);
  const auto field = [&](const char* name) {
    auto it = model.find(name);
    return it == model.end() ? nlohmann::json() : *it;
  };
  set->unlockMaterial =
      FoodMaterial::FromJson(field("unlockMaterial"), FoodMaterial::UnlockedDefault(), "unlockMaterial");
  set->lockMaterial = FoodMaterial::FromJson(field("lockMaterial"), FoodMaterial::LockedDefault(), "lockMaterial");
  set->meshes_[0] = std::make_shared<Mesh>(ModelBuilder::Build(model, FoodVariant::Whole));
  // Kept as text so that BuildVariant can parse it again after the caller's model is gone.
  set->description_ = model.dump();
  return set;
}

std::shared_ptr<Mesh> FoodModelSet::BuildVariant(int v) const {
  // Build has already filled index 0, so in a finished set just the bitten variants get past this
  // test.
  if (!meshes_[v]) {
    // Building a bitten variant builds the whole one too; both bites come of one build.
    auto built = ModelBuilder::BuildAll(nlohmann::json::parse(description_));
    for (int b = 1; b < kFoodVariantCount; ++b) meshes_[b] = std::make_shared<Mesh>(std::move(built[b]));
  }
  return meshes_[v];
}

std::shared_ptr<Mesh> FoodModelSet::VariantMesh(FoodVariant v) const {
  std::lock_guard lock(mutex_);
  return BuildVariant(static_cast<int>(v));
}

std::shared_ptr<Mesh> FoodModelSet::LockedMesh(FoodVariant v) const {
  const int i = static_cast<int>(v);
  // BuildVariant needs this lock held; calling VariantMesh here instead would lock the same
  // non-recursive mutex twice.
  std::lock_guard lock(mutex_);
  if (!lockedMeshes_[i])
    lockedMeshes_[i] = std::make_shared<Mesh>(ModelBuilder::Recolored(*BuildVariant(i), lockMaterial));
  return lockedMeshes_[i];
}

std::shared_ptr<const FoodModelSet> FoodModelSet::Cached(const nlohmann::json& model) {
  const std::string key = model.dump();
  {
    std::lock_guard lock(gMutex);
    auto it = Cache().find(key);
    if (it != Cache().end()) return it->second;
  }
  auto set = Build(model);  // outside the lock: building takes a few milliseconds
  std::lock_guard lock(gMutex);
  // Two threads may have built the same description at once; emplace keeps the set stored first
  // and both callers get that one.
  return Cache().emplace(key, set).first->second;
}

void FoodModelSet::ClearCache() {
  std::lock_guard lock(gMutex);
  Cache().clear();
}

}  // namespace ff
