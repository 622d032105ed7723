/*
 * Keeps promised coins and foods as text records in the preference store, one key per product and
 * kind, and later turns them into balance or unlocked foods. Coins enter through Promise or
 * AddToPromise and Write, and come back through Read when Open or Pay needs them. Foods take their
 * own route from PromiseFood through OpenFood to GiveFood. The class holds no promise in memory,
 * so Recover after a restart works from what the store kept.
 */
#include "model/PendingCoins.h"

#include <algorithm>
#include <cstdio>

#include "core/Log.h"
#include "model/ApplicationModel.h"
#include "model/UserDataModel.h"
#include "prefs/Prefs.h"

namespace {

// Recover walks this list, so a product type missing here would keep its promise in the store
// until someone calls Pay for it.
const char* const kProducts[] = {"game", "chest_reward", "surprise_gift", "extra_coin"};

// Stored as "<coins>" while promised. Earlier versions paid in two writes and marked the
// first as "<coins>:<balance after paying>"; such a record is still understood.
struct Record {
  int32_t coins = 0;
  // -1 marks a record without a balance; a real balance is never negative, as SetMoneyCount stops
  // at 0.
  int64_t paidBalance = -1;
};

ff::Prefs& Store() { return ff::Prefs::Default(); }
std::string Key(const std::string& product) { return PendingCoins::kKeyPrefix + product; }
std::string FoodKey(const std::string& product) { return PendingCoins::kFoodKeyPrefix + product; }

bool Read(const std::string& product, Record& r) {
  const std::string text = Store().GetString(Key(product), "");
  if (text.empty()) return false;
  long long coins = 0, after = -1;
  // sscanf returns how many numbers it matched: "50" gives 1 and no balance, "50:170" gives 2.
  const int n = std::sscanf(text.c_str(), "%lld:%lld", &coins, &after);
  if (n < 1 || coins <= 0 || coins > INT32_MAX) {
    ff::Log::Warning("pending coins {}: \"{}\" is not a payment, dropped", product, text);
    Store().DeleteKey(Key(product));
    return false;
  }
  r.coins = static_cast<int32_t>(coins);
  r.paidBalance = n == 2 ? after : -1;
  return true;
}

void Write(const std::string& product, int64_t coins) {
  // The cap keeps a large sum within what Read accepts; zero deletes the key, so no empty promise
  // lingers.
  if (coins > 0) Store().SetString(Key(product), std::to_string(std::min<int64_t>(coins, INT32_MAX)));
  else Store().DeleteKey(Key(product));
}

}  // namespace

void PendingCoins::Promise(const std::string& productType, int32_t coins) {
  if (coins <= 0) return;
  Write(productType, coins);
}

void PendingCoins::AddToPromise(const std::string& productType, int32_t coins) {
  if (coins <= 0) return;
  // Added in 64 bits, so two large promises cannot overflow before Write caps them.
  Write(productType, static_cast<int64_t>(Open(productType)) + coins);
}

int32_t PendingCoins::Open(const std::string& productType) {
  Record r;
  return Read(productType, r) ? r.coins : 0;
}

int32_t PendingCoins::Pay(const std::string& productType, int32_t coins) {
  Record r;
  if (!Read(productType, r) || coins <= 0) return 0;
  UserDataModel& user = ApplicationModel::User();
  // With "50:170" stored, a balance of 170 means the coins already arrived, while 120 means they
  // are still owed.
  if (r.paidBalance >= 0 && user.MoneyCount() == r.paidBalance) {
    // An earlier version's payment cut short after the balance was written.
    Store().DeleteKey(Key(productType));
    return 0;
  }
  // With 80 open, a request for 30 pays 30 and leaves 50.
  const int32_t paid = std::min(coins, r.coins);
  {
    const ff::Prefs::Batch payment(Store());
    const int64_t after = static_cast<int64_t>(user.MoneyCount()) + paid;
    user.SetMoneyCount(static_cast<int32_t>(std::min<int64_t>(after, INT32_MAX)));
    Write(productType, r.paidBalance >= 0 ? 0 : r.coins - paid);
  }
  ApplicationModel::LogObtainCoin(paid, productType);
  if (onPaid) onPaid(productType, paid);
  return paid;
}

void PendingCoins::PromiseFood(const std::string& productType, int32_t food) {
  if (food < 0) return;
  Store().SetString(FoodKey(productType), std::to_string(food));
}

int32_t PendingCoins::OpenFood(const std::string& productType) {
  const std::string text = Store().GetString(FoodKey(productType), "");
  if (text.empty()) return -1;
  int food = -1;
  char rest = 0;
  // The extra %c catches trailing characters: "7x" matches two items and is refused, "7" matches
  // one.
  if (std::sscanf(text.c_str(), "%d%c", &food, &rest) != 1 || food < 0 ||
      static_cast<size_t>(food) >= ApplicationModel::foodList.size()) {
    ff::Log::Warning("pending food {}: \"{}\" is not a food, dropped", productType, text);
    Store().DeleteKey(FoodKey(productType));
    return -1;
  }
  return food;
}

bool PendingCoins::GiveFood(const std::string& productType) {
  const int32_t food = OpenFood(productType);
  if (food < 0) return false;
  const ff::Prefs::Batch gift(Store());
  ApplicationModel::UnLockFood(food);
  Store().DeleteKey(FoodKey(productType));
  return true;
}

int32_t PendingCoins::Recover() {
  int32_t paid = 0;
  for (const char* product : kProducts) {
    paid += Pay(product);
    GiveFood(product);
  }
  return paid;
}
