#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Coins a screen has promised but pays only when their flight lands. The promise is
// stored the moment it is made, so a run that ends mid-flight (window closed, process
// killed) pays it once at the next start instead of losing it; paying writes the balance
// and then clears the promise, and a start that finds both done pays nothing again.
// One promise per product type ("game", "chest_reward", "surprise_gift").
class PendingCoins {
 public:
  PendingCoins() = delete;

  static constexpr const char* kKeyPrefix = "userPendingCoins_";

  // Stores the promise of `coins` (replacing an unpaid one of the same product).
  static void Promise(const std::string& productType, int32_t coins);
  // Pays the promise into the balance (and logs the coin gain); the coins paid now, 0
  // when none was open or it had been paid already.
  static int32_t Pay(const std::string& productType);
  // Coins promised and not yet paid.
  static int32_t Open(const std::string& productType);
  // Pays every promise a previous run left unpaid; the coins paid.
  static int32_t Recover();
  // Told of every payment made (product type, coins); for runs that report them.
  static inline std::function<void(const std::string&, int32_t)> onPaid;
};
