#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <string>

// Rewards a screen has promised but pays only at the end of their animation: coins when
// their flight lands, a prize food when it is claimed. The promise is stored the moment
// it is made, so a run that ends before the payment (window closed, process killed) pays
// it once at the next start instead of losing it. Paying writes the balance (or the
// food) and what is left of the promise in one batch of the store: a kill leaves both or
// neither, and a start that finds the promise gone pays nothing again.
// One record per product type ("game", "chest_reward", "surprise_gift", "extra_coin").
class PendingCoins {
 public:
  PendingCoins() = delete;

  static constexpr const char* kKeyPrefix = "userPendingCoins_";
  static constexpr const char* kFoodKeyPrefix = "userPendingFood_";

  // Stores the promise of `coins` (replacing an unpaid one of the same product).
  static void Promise(const std::string& productType, int32_t coins);
  // Adds `coins` to the product's promise: for payouts of one product that may be in the
  // air together, each paying its own coins when it lands.
  static void AddToPromise(const std::string& productType, int32_t coins);
  // Pays `coins` of the promise (all of it when more than that is open, the default) into
  // the balance and logs the coin gain; the coins paid now, 0 when none was open.
  static int32_t Pay(const std::string& productType, int32_t coins = INT32_MAX);
  // Coins promised and not yet paid.
  static int32_t Open(const std::string& productType);

  // Stores the promise of a prize food (replacing an ungiven one of the same product).
  static void PromiseFood(const std::string& productType, int32_t food);
  // Unlocks the promised food; false when none was open.
  static bool GiveFood(const std::string& productType);
  // The promised food, -1 when none.
  static int32_t OpenFood(const std::string& productType);

  // Pays every promise a previous run left unpaid and gives its foods; the coins paid.
  static int32_t Recover();
  // Told of every payment made (product type, coins); for runs that report them.
  static inline std::function<void(const std::string&, int32_t)> onPaid;
};
