#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/RewardSchedule.h"

// The player profile: coins, keys, progress, owned foods, purchases, the surprise-gift
// flag and the reward schedule. Every value lives in memory and is written to the
// preference store the moment it changes; the next launch reads it back. One object for
// the whole run, created from the store on first access.
class UserDataModel {
 public:
  static UserDataModel& Instance();
  // Drops the profile so the next Instance() reads the store again (tests, a new store).
  static void ResetInstance();

  // Reads every field from its key, with the defaults when absent.
  void Init();

  // The live lists. Change them in place, then assign the same list back to store it.
  std::vector<int32_t>& UnlockFoodList() { return unlockFoodList; }
  void SetUnlockFoodList(const std::vector<int32_t>& list);
  std::vector<int32_t>& UnlockNewFoodList() { return unlockNewFoodList; }
  void SetUnlockNewFoodList(const std::vector<int32_t>& list);

  int32_t MoneyCount() const { return moneyCount; }
  // Never stores a negative balance; raises the money-changed event on every write.
  void SetMoneyCount(int32_t value);
  int32_t PassLevel() const { return passLevel; }
  void SetPassLevel(int32_t value);
  int32_t KeyCount() const { return keyCount; }
  // Clamped into 0..3.
  void SetKeyCount(int32_t value);
  int32_t UnlockFoodTimeInFoodPage() const { return unlockFoodTimeInFoodPage; }
  // Also recomputes and stores the next purchase price.
  void SetUnlockFoodTimeInFoodPage(int32_t value);
  int32_t UnlockFoodInFoodPageCostMoney() const { return unlockFoodInFoodPageCostMoney; }
  bool OpenedSurpriseGiftBox() const { return openedSurpriseGiftBox; }
  void SetOpenedSurpriseGiftBox(bool value);

  // Coin price of the next food bought after `purchases` purchases.
  static int32_t PurchasePrice(int32_t purchases);
  // The stored text form of a list: a JSON array with no blanks.
  static std::string ListText(const std::vector<int32_t>& list);
  // Reads a stored list text; false when it is not a JSON array of 32-bit integers.
  static bool ParseList(const std::string& text, std::vector<int32_t>& out);

  std::unique_ptr<RewardSchedule> rewardFoodSchedule;

  static constexpr const char* kUnlockFoodListKey = "userUnlockFoodList";
  static constexpr const char* kUnlockNewFoodListKey = "userUnlockNewFoodList";
  static constexpr const char* kMoneyCountKey = "userMoneyCount";
  static constexpr const char* kPassLevelKey = "userPassLevel";
  static constexpr const char* kKeyCountKey = "userKeyCount";
  static constexpr const char* kUnlockFoodTimeKey = "userUnlockFoodTimeInFoodPage";
  static constexpr const char* kUnlockFoodCostKey = "userUnlockFoodInFoodPageCostMoney";
  static constexpr const char* kOpenedSurpriseGiftBoxKey = "userOpenedSurpriseGiftBox";
  static constexpr int32_t kMaxKeys = 3;

 private:
  std::vector<int32_t> ReadList(const char* key, const char* defaultText);

  std::vector<int32_t> unlockFoodList;
  std::vector<int32_t> unlockNewFoodList;
  int32_t moneyCount = 0;
  int32_t passLevel = -1;
  int32_t keyCount = 0;
  int32_t unlockFoodTimeInFoodPage = 0;
  int32_t unlockFoodInFoodPageCostMoney = 150;
  bool openedSurpriseGiftBox = false;
};
