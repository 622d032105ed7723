#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/FoodTemplate.h"
#include "routine/Routine.h"

struct LevelDataModel;
class UserDataModel;

// Static home of the game data for the whole run: the two catalogues, the profile, the
// fixed configuration, the settings flags and the surprise-gift counters, with the
// progression and reward rules that work on them. Main thread only.
class ApplicationModel {
 public:
  ApplicationModel() = delete;

  static std::vector<LevelDataModel> levelDataList;
  static inline const std::vector<int32_t> RewardFoodIndexList{12, 14, 15, 22, 26, 35};
  static inline const std::vector<int32_t> RewardFoodScheduleIncreaseList{25, 15, 10, 8};
  static inline std::vector<std::string> foodList;
  static inline UserDataModel* userData = nullptr;
  static constexpr int32_t GameLearnMaxLevel = 5;
  static inline int32_t showSurpriseGiftLastPassLevelCnt = 4;
  static inline int32_t showSurpriseGiftPassLevelCnt = 6;
  static inline bool isOpenVibrations = true;
  static inline bool isOpenSound = true;
  static constexpr int32_t SURPRISE_GIFT_LAYER = 13;
  static constexpr int32_t UI_LAYER = 5;
  static constexpr int32_t FOOD_PAGE_OBTAIN_FOOD_LAYER = 10;
  static inline int32_t lastInstanceFoodListIndex = 0;

  static constexpr const char* kLevelCatalogPath = "GameData/Level";
  static constexpr const char* kFoodCatalogPath = "GameData/Food";
  static constexpr const char* kOpenSoundKey = "isOpenSound";
  static constexpr const char* kOpenVibrationsKey = "isOpenVibrations";

  // Loads both catalogues, the profile and the settings flags, one step a frame, then
  // calls `callBack`. A catalogue that is missing or malformed stops the load: `onError`
  // gets one line naming the file and the problem, and `callBack` is never called.
  static ff::Routine LoadOrInit(std::function<void()> callBack,
                                std::function<void(const std::string&)> onError = {});
  // Why the last load stopped; empty when it did not.
  static const std::string& LoadError() { return loadError; }
  // Seconds the last load spent parsing the level catalogue.
  static double LevelCatalogParseSeconds() { return parseSeconds; }
  // Checks a food catalogue text; on success fills `foods`, else sets `error`.
  static bool ParseFoodCatalog(const std::string& text, std::vector<std::string>& foods, std::string& error);

  // --- settings ---
  // Reads both flags from the preference store (on unless stored as "False").
  static void LoadSettings();
  static bool IsOpenSound() { return isOpenSound; }
  static void SetIsOpenSound(bool on);
  static bool IsOpenVibrations() { return isOpenVibrations; }
  static void SetIsOpenVibrations(bool on);

  // --- rules ---
  // The catalogue's record of the level to play next, its lvId set to its level number.
  // The catalogue has no answer past its last level (std::out_of_range): the board's
  // EndlessLevels makes those levels.
  static LevelDataModel& GetNextLevel();
  // The number of the level to play next.
  static int32_t NextLevelNumber();
  static void IncreaseStepPassLevel();
  // The food for the next normal piece: a newly unlocked food first (isNewUnlock set),
  // else the owned foods in rotation from position 1.
  static FoodTemplate GetFood(bool& isNewUnlock);
  static FoodTemplate GetCover();
  static void UnLockFood(int32_t foodIdx);
  static std::vector<int32_t> GetLockFoodListExceptRewardFood();
  static void ChangeRewardFoodSchedule();
  // Coin gains and spendings go out through `coinReport` as "obtain_coin" and
  // "consume_coin"; analytics points it at itself when it starts, and until then they go
  // nowhere.
  using CoinReport = void (*)(const char* event, int32_t coinNum, const std::string& productType,
                              const std::optional<std::string>& origin);
  static inline CoinReport coinReport = nullptr;
  static void LogObtainCoin(int32_t coinNum, const std::string& productType,
                            const std::optional<std::string>& origin = std::nullopt);
  static void LogConsumeCoin(int32_t coinNum, const std::string& productType,
                             const std::optional<std::string>& origin = std::nullopt);

  // The profile the rules work on: userData once loaded, else the singleton.
  static UserDataModel& User();

 private:
  static FoodTemplate Template(int32_t food);
  static inline std::string loadError;
  static inline double parseSeconds = 0;
};
