#include "model/PendingCoins.h"

#include <climits>
#include <cstdio>

#include "core/Log.h"
#include "model/ApplicationModel.h"
#include "model/UserDataModel.h"
#include "prefs/Prefs.h"

namespace {

const char* const kProducts[] = {"game", "chest_reward", "surprise_gift"};

// Stored as "<coins>" while promised, "<coins>:<balance after paying>" while being paid.
struct Record {
  int32_t coins = 0;
  int64_t paidBalance = -1;
};

std::string Key(const std::string& product) { return PendingCoins::kKeyPrefix + product; }

bool Read(const std::string& product, Record& r) {
  const std::string text = ff::Prefs::Default().GetString(Key(product), "");
  if (text.empty()) return false;
  long long coins = 0, after = -1;
  const int n = std::sscanf(text.c_str(), "%lld:%lld", &coins, &after);
  if (n < 1 || coins <= 0 || coins > INT32_MAX) {
    ff::Log::Warning("pending coins {}: \"{}\" is not a payment, dropped", product, text);
    ff::Prefs::Default().DeleteKey(Key(product));
    return false;
  }
  r.coins = static_cast<int32_t>(coins);
  r.paidBalance = n == 2 ? after : -1;
  return true;
}

}  // namespace

void PendingCoins::Promise(const std::string& productType, int32_t coins) {
  if (coins <= 0) return;
  ff::Prefs::Default().SetString(Key(productType), std::to_string(coins));
}

int32_t PendingCoins::Open(const std::string& productType) {
  Record r;
  return Read(productType, r) ? r.coins : 0;
}

int32_t PendingCoins::Pay(const std::string& productType) {
  Record r;
  if (!Read(productType, r)) return 0;
  int32_t paid = 0;
  UserDataModel& user = ApplicationModel::User();
  // A payment cut short after the balance was written must not pay again.
  if (r.paidBalance < 0 || user.MoneyCount() != r.paidBalance) {
    const int64_t after = static_cast<int64_t>(user.MoneyCount()) + r.coins;
    ff::Prefs::Default().SetString(Key(productType), std::to_string(r.coins) + ":" + std::to_string(after));
    user.SetMoneyCount(static_cast<int32_t>(after));
    ApplicationModel::LogObtainCoin(r.coins, productType);
    paid = r.coins;
  }
  if (paid && onPaid) onPaid(productType, paid);
  ff::Prefs::Default().DeleteKey(Key(productType));
  return paid;
}

int32_t PendingCoins::Recover() {
  int32_t paid = 0;
  for (const char* product : kProducts) paid += Pay(product);
  return paid;
}
