#include "model/FoodTemplate.h"

#include <mutex>
#include <set>

#include "core/Log.h"

namespace {
// A food the player owns that cannot be shown: said once, not at every piece.
void ReportMissing(const FoodTemplate& t) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard lock(mutex);
  if (reported.insert(t.path).second)
    ff::Log::Alert("food {} (\"{}\"): its template {} is missing or unusable in {}", t.foodIndex, t.name, t.path,
                   ff::Resources::DataDir());
}
}  // namespace

ff::TemplatePtr FoodTemplate::Load() const {
  ff::TemplatePtr t = ff::Resources::LoadTemplate(path);
  if (!t) ReportMissing(*this);
  return t;
}

ff::Node* FoodTemplate::Instantiate(ff::Node* parent) const {
  ff::Node* node = ff::Resources::Instantiate(path, parent);
  if (!node) ReportMissing(*this);
  return node;
}
