/*
 * Holds the player's profile in memory and writes changes through to the preference store.
 * Instance creates the single object and Init fills it from the store, with the food lists passing
 * through ReadList and ParseList because they are kept as JSON text. After that, getters answer
 * from memory, and setters update the field first and then its key. Two setters do more: a new
 * balance also raises an event, and a new purchase count also renews the price.
 */
#include "model/UserDataModel.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "model/GameEventManager.h"
#include "prefs/Prefs.h"

namespace {
std::unique_ptr<UserDataModel> gInstance;
constexpr const char* kDefaultUnlockFoodList = "[0,1,2,3,4]";
constexpr const char* kDefaultUnlockNewFoodList = "[]";
}  // namespace

UserDataModel& UserDataModel::Instance() {
  if (!gInstance) {
    gInstance = std::make_unique<UserDataModel>();
    gInstance->Init();
  }
  return *gInstance;
}

// Destroys the object, so references to the profile or its lists taken earlier must not be used
// afterwards.
void UserDataModel::ResetInstance() { gInstance.reset(); }

void UserDataModel::Init() {
  ff::Prefs& prefs = ff::Prefs::Default();
  unlockFoodList = ReadList(kUnlockFoodListKey, kDefaultUnlockFoodList);
  unlockNewFoodList = ReadList(kUnlockNewFoodListKey, kDefaultUnlockNewFoodList);
  moneyCount = prefs.GetInt(kMoneyCountKey, 0);
  passLevel = prefs.GetInt(kPassLevelKey, -1);
  keyCount = prefs.GetInt(kKeyCountKey, 0);
  unlockFoodTimeInFoodPage = prefs.GetInt(kUnlockFoodTimeKey, 0);
  // The price is read from its own key, not recomputed from the count; 150 is also what
  // PurchasePrice(0) gives.
  unlockFoodInFoodPageCostMoney = prefs.GetInt(kUnlockFoodCostKey, 150);
  // Only ever written true, so the key's presence is the flag.
  openedSurpriseGiftBox = prefs.HasKey(kOpenedSurpriseGiftBoxKey);
  rewardFoodSchedule = std::make_unique<RewardSchedule>();
}

// A stored list that does not read back is replaced by the key's default in memory only:
// the stored text is left alone, and the next write of the list keeps it aside before
// storing a valid one, so nothing the file held is lost.
std::vector<int32_t> UserDataModel::ReadList(const char* key, const char* defaultText) {
  std::vector<int32_t> list;
  ff::Prefs& prefs = ff::Prefs::Default();
  const std::string text = prefs.GetString(key, defaultText);
  if (ParseList(text, list)) return list;
  ff::Log::Alert("profile: stored {} is not a list of integers ({:.40}), using {}; it is kept as \"{}\" when the "
                 "list next changes",
                 key, text, defaultText, prefs.KeepAside(key));
  list.clear();
  ParseList(defaultText, list);
  return list;
}

bool UserDataModel::ParseList(const std::string& text, std::vector<int32_t>& out) {
  // With exceptions off, malformed text yields a discarded value, which is not an array and so is
  // refused below.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions*/ false);
  if (!j.is_array()) return false;
  std::vector<int32_t> list;
  list.reserve(j.size());
  for (const auto& v : j) {
    if (!v.is_number_integer()) return false;
    const auto n = v.get<int64_t>();
    // Checked in 64 bits before narrowing, so 3000000000 is refused instead of wrapping round.
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return false;
    list.push_back(static_cast<int32_t>(n));
  }
  // `out` is assigned only once the whole array has passed; on failure it keeps what it had.
  out = std::move(list);
  return true;
}

std::string UserDataModel::ListText(const std::vector<int32_t>& list) {
  return nlohmann::json(list).dump();
}

void UserDataModel::SetUnlockFoodList(const std::vector<int32_t>& list) {
  // Callers may pass back the live list they edited in place; then the copy is skipped but the
  // text is still stored.
  if (&list != &unlockFoodList) unlockFoodList = list;
  ff::Prefs::Default().SetString(kUnlockFoodListKey, ListText(unlockFoodList));
}

void UserDataModel::SetUnlockNewFoodList(const std::vector<int32_t>& list) {
  if (&list != &unlockNewFoodList) unlockNewFoodList = list;
  ff::Prefs::Default().SetString(kUnlockNewFoodListKey, ListText(unlockNewFoodList));
}

void UserDataModel::SetMoneyCount(int32_t value) {
  moneyCount = std::max(value, 0);
  ff::Prefs::Default().SetInt(kMoneyCountKey, moneyCount);
  // Sent last, so a listener that asks for the balance already gets the new one.
  GameEventManager::SendOnUserMoneyChangedEvent();
}

void UserDataModel::SetPassLevel(int32_t value) {
  passLevel = value;
  ff::Prefs::Default().SetInt(kPassLevelKey, value);
}

void UserDataModel::SetKeyCount(int32_t value) {
  keyCount = std::clamp(value, 0, kMaxKeys);
  ff::Prefs::Default().SetInt(kKeyCountKey, keyCount);
}

void UserDataModel::SetUnlockFoodTimeInFoodPage(int32_t value) {
  unlockFoodTimeInFoodPage = value;
  ff::Prefs::Default().SetInt(kUnlockFoodTimeKey, value);
  // Derived from the count just set, so count and price change together.
  unlockFoodInFoodPageCostMoney = PurchasePrice(value);
  ff::Prefs::Default().SetInt(kUnlockFoodCostKey, unlockFoodInFoodPageCostMoney);
}

void UserDataModel::SetOpenedSurpriseGiftBox(bool value) {
  openedSurpriseGiftBox = value;
  ff::Prefs::Default().SetString(kOpenedSurpriseGiftBoxKey, value ? "True" : "False");
}

int32_t UserDataModel::PurchasePrice(int32_t purchases) {
  const int32_t n = std::min(purchases, 20);
  // Also keeps zero out of the division below.
  if (n <= 0) return 150;
  // Single precision, truncated, as the price table was made.
  const float f = static_cast<float>(n);
  // One purchase gives 5 + 20 + 150 = 175; two give 3.75 + 45 + 150 = 198.75, cut to 198. From 20
  // on, the price stays at 2357.
  return static_cast<int32_t>(2.5f * (f + 1) / f + 5 * (f + 1) * (f + 1) + 150);
}
