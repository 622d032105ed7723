/*
 * Holds the data the whole game shares: the level and food catalogues, the sound and vibration
 * settings, and the rules that pick the next level, the next food and the next reward. LoadOrInit
 * has to finish before the catalogues are used; it reads levels, then foods, then the profile and
 * settings, and stops at the first failure. Progress and owned foods live in UserDataModel,
 * reached through User(). Foods are known by their index in the catalogue, in the profile's lists
 * as well as here.
 */
#include "model/ApplicationModel.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Random.h"
#include "model/GameEventManager.h"
#include "model/JsonError.h"
#include "model/LevelCatalog.h"
#include "model/LevelDataModel.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "prefs/Prefs.h"
#include "scene/Resources.h"

std::vector<LevelDataModel> ApplicationModel::levelDataList;

namespace {
// Without an app the draws come from one generator with a fixed seed; being static, it carries on
// from call to call instead of repeating its first number.
ff::Random& Rng() {
  static ff::Random fallback(0xf00d);
  return ff::App::CurrentOrNull() ? ff::App::Current().GetRandom() : fallback;
}
// A setting that was never stored counts as on, and any text other than exactly "True" as off, so
// the setters below must write the same spelling.
bool StoredFlag(const char* key) { return ff::Prefs::Default().GetString(key, "True") == "True"; }
}  // namespace

// Works before loading has finished too, by falling back to the shared instance.
UserDataModel& ApplicationModel::User() { return userData ? *userData : UserDataModel::Instance(); }

bool ApplicationModel::ParseFoodCatalog(const std::string& text, std::vector<std::string>& foods,
                                        std::string& error) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Empty text fails to parse as well; it is told apart here only for a clearer message.
    error = text.empty() ? "empty file" : "not JSON (" + JsonErrorText(e) + ")";
    return false;
  }
  if (!j.is_array()) {
    error = "expected an array of food names";
    return false;
  }
  if (j.empty()) {
    error = "the food list is empty";
    return false;
  }
  // Filled aside and moved over at the end, so a bad entry leaves the caller's list as it was. A
  // food's index is its position in this array, and profiles store those numbers: reordering the
  // file would change which food a stored number shows.
  std::vector<std::string> list;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_string() || j[i].get_ref<const std::string&>().empty()) {
      error = "entry " + std::to_string(i) + " is not a food name";
      return false;
    }
    list.push_back(j[i].get<std::string>());
  }
  foods = std::move(list);
  return true;
}

// Exactly one outcome is reported: callBack after a full load, or onError with the text also kept
// in loadError. Both functions are taken by value so that they live on in the coroutine across its
// waits.
ff::Routine ApplicationModel::LoadOrInit(std::function<void()> callBack,
                                         std::function<void(const std::string&)> onError) {
  loadError.clear();
  auto fail = [&](std::string line) {
    loadError = std::move(line);
    if (onError) onError(loadError);
  };

  // The engine's log goes off before the load rather than after it, so a missing file is
  // reported once, by the line below, not also by the resource loader.
  ff::Log::SetEnabled(false);
  auto request = ff::Resources::LoadTextAsync(kLevelCatalogPath);
  // A headless run has no real time between frames, so a background load would seem to
  // take a different number of frames on every run: there the load is awaited at the
  // first check, and the loading sequence plays the same on every machine.
  ff::App* app = ff::App::CurrentOrNull();
  if (app && app->GetPlatform().Headless()) request->ok();
  while (!request->isDone()) co_await ff::WaitFrame{};

  showSurpriseGiftPassLevelCnt = 6;
  // Counts down to the surprise gift: NextScreen offers it at 0 or below, so from 4 it takes four
  // decrements.
  showSurpriseGiftLastPassLevelCnt = 4;
  {
    if (!request->ok()) {
      fail(std::string(kLevelCatalogPath) + ".json: missing or unreadable in " + ff::Resources::DataDir());
      co_return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    LevelCatalog::Result catalog = LevelCatalog::Parse(request->text());
    parseSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!catalog.Ok()) {
      fail(std::string(kLevelCatalogPath) + ".json: " + catalog.error);
      co_return;
    }
    // Replaced only after a clean parse. A later failure in the food catalogue does not undo this.
    levelDataList = std::move(catalog.levels);
  }
  co_await ff::WaitFrame{};

  {
    std::vector<std::string> foods;
    std::string error;
    const std::optional<std::string> text = ff::Resources::LoadText(kFoodCatalogPath);
    if (!text) {
      fail(std::string(kFoodCatalogPath) + ".json: missing or unreadable in " + ff::Resources::DataDir());
      co_return;
    }
    if (!ParseFoodCatalog(*text, foods, error)) {
      fail(std::string(kFoodCatalogPath) + ".json: " + error);
      co_return;
    }
    foodList = std::move(foods);
  }
  userData = &UserDataModel::Instance();
  LoadSettings();
  co_await ff::WaitFrame{};

  if (callBack) callBack();
}

void ApplicationModel::LoadSettings() {
  isOpenVibrations = StoredFlag(kOpenVibrationsKey);
  isOpenSound = StoredFlag(kOpenSoundKey);
}

void ApplicationModel::SetIsOpenSound(bool on) {
  isOpenSound = on;
  ff::Prefs::Default().SetString(kOpenSoundKey, on ? "True" : "False");
}

void ApplicationModel::SetIsOpenVibrations(bool on) {
  isOpenVibrations = on;
  ff::Prefs::Default().SetString(kOpenVibrationsKey, on ? "True" : "False");
}

// A negative pass level counts as none passed: -1 and 0 both give level 1, and 4 gives level 5.
int32_t ApplicationModel::NextLevelNumber() { return std::max(User().PassLevel(), 0) + 1; }

LevelDataModel& ApplicationModel::GetNextLevel() {
  const int32_t number = NextLevelNumber();
  // Level 5 sits at index 4. A number past the end of the catalogue makes at() throw
  // std::out_of_range.
  LevelDataModel& level = levelDataList.at(static_cast<size_t>(number) - 1);
  // The number comes from the position in the list. The caller gets a reference into
  // levelDataList, which a new load would invalidate.
  level.lvId = number;
  return level;
}

void ApplicationModel::IncreaseStepPassLevel() {
  UserDataModel& user = User();
  const int32_t passLevel = user.PassLevel();
  // Goes straight to 1, the same result as passing a level from 0.
  if (passLevel < 0) {
    user.SetPassLevel(1);
  } else if (passLevel < INT32_MAX - 1) {  // level numbers are passLevel + 1
    user.SetPassLevel(passLevel + 1);
  }
}

FoodTemplate ApplicationModel::Template(int32_t food) {
  if (food < 0 || static_cast<size_t>(food) >= foodList.size()) {
    // A stored food the catalogue no longer has: show the first normal food rather than
    // read past the catalogue.
    ff::Log::Alert("profile: food {} is not in the catalogue of {}; showing food {} instead", food, foodList.size(),
                   foodList.size() > 1 ? 1 : 0);
    food = foodList.size() > 1 ? 1 : 0;
  }
  FoodTemplate t;
  t.foodIndex = food;
  // With an empty catalogue even food 0 is out of range: the name keeps its default.
  if (static_cast<size_t>(food) < foodList.size()) t.name = foodList[static_cast<size_t>(food)];
  t.path = FoodTemplate::kTemplateFolder + t.name;
  return t;
}

// Newly unlocked foods are handed out first, one per call, oldest first; after them the owned
// foods take turns. isNewUnlock is set to true but never to false here, so the caller has to clear
// it beforehand.
FoodTemplate ApplicationModel::GetFood(bool& isNewUnlock) {
  UserDataModel& user = User();
  std::vector<int32_t>& fresh = user.UnlockNewFoodList();
  int32_t food = 0;
  if (!fresh.empty()) {
    food = fresh.front();
    fresh.erase(fresh.begin());
    isNewUnlock = true;
    // The increment at the end makes this 1, so the rotation starts afresh after a new food.
    lastInstanceFoodListIndex = 0;
    user.SetUnlockNewFoodList(fresh);
  } else {
    const std::vector<int32_t>& owned = user.UnlockFoodList();
    // Slot 0 is passed over. With owned foods {0, 3, 5} the index runs 1, 2, then 3, which is out
    // of range and returns to 1, so the foods come as 3, 5, 3, 5.
    if (lastInstanceFoodListIndex < 1 || static_cast<size_t>(lastInstanceFoodListIndex) >= owned.size())
      lastInstanceFoodListIndex = 1;
    // A profile owning fewer than two foods has no normal food to rotate through.
    if (owned.size() > 1) {
      food = owned[static_cast<size_t>(lastInstanceFoodListIndex)];
    } else {
      food = owned.empty() ? 1 : owned[0];
    }
  }
  FoodTemplate t = Template(food);
  ++lastInstanceFoodListIndex;
  return t;
}

FoodTemplate ApplicationModel::GetCover() { return Template(0); }

void ApplicationModel::UnLockFood(int32_t foodIdx) {
  // An unknown or already owned food changes nothing and sends no event.
  if (foodIdx < 0 || static_cast<size_t>(foodIdx) >= foodList.size()) return;
  UserDataModel& user = User();
  std::vector<int32_t>& owned = user.UnlockFoodList();
  if (std::find(owned.begin(), owned.end(), foodIdx) != owned.end()) return;
  owned.push_back(foodIdx);
  user.SetUnlockFoodList(owned);
  std::vector<int32_t>& fresh = user.UnlockNewFoodList();
  if (std::find(fresh.begin(), fresh.end(), foodIdx) == fresh.end()) {
    fresh.push_back(foodIdx);
    user.SetUnlockNewFoodList(fresh);
  }
  // Sent last, when both lists already hold the food, so a listener that reads the profile finds
  // it there.
  GameEventManager::SendOnFoodUnLockEvent(foodIdx);
}

std::vector<int32_t> ApplicationModel::GetLockFoodListExceptRewardFood() {
  const std::vector<int32_t>& owned = User().UnlockFoodList();
  std::vector<int32_t> result;
  for (int32_t i = 0; static_cast<size_t>(i) < foodList.size(); ++i) {
    if (std::find(owned.begin(), owned.end(), i) != owned.end()) continue;
    // Reward foods are left out even while locked; ChangeRewardFoodSchedule hands those out.
    if (std::find(RewardFoodIndexList.begin(), RewardFoodIndexList.end(), i) != RewardFoodIndexList.end())
      continue;
    result.push_back(i);
  }
  return result;
}

void ApplicationModel::ChangeRewardFoodSchedule() {
  UserDataModel& user = User();
  RewardSchedule& schedule = *user.rewardFoodSchedule;
  // Progress starts again from 0 for the next reward, while the step index moves on.
  schedule.SetCurrentSchedule(0);
  const int32_t increases = static_cast<int32_t>(RewardFoodScheduleIncreaseList.size());
  const int32_t idx = schedule.CurrentScheduleIdx();
  // Stops at the last entry: with 5 increases, index 2 becomes 3, 3 becomes 4, and 4 stays 4.
  schedule.SetCurrentScheduleIdx(idx > increases - 2 ? increases - 1 : idx + 1);

  const std::vector<int32_t>& owned = user.UnlockFoodList();
  std::vector<int32_t> candidates;
  for (int32_t food : RewardFoodIndexList)
    if (std::find(owned.begin(), owned.end(), food) == owned.end()) candidates.push_back(food);
  if (candidates.empty()) {
    // -1 stands for no reward food, once the player owns them all.
    schedule.SetRewardFoodIndex(-1);
    return;
  }
  // Draws 0 .. count-2: the last candidate comes up only when it is the only one left.
  const int r = Rng().Range(0, static_cast<int>(candidates.size()) - 1);
  schedule.SetRewardFoodIndex(candidates[static_cast<size_t>(r)]);
}

void ApplicationModel::LogObtainCoin(int32_t coinNum, const std::string& productType,
                                     const std::optional<std::string>& origin) {
  // Reporting is optional: with no coinReport set, the call does nothing.
  if (coinReport) coinReport("obtain_coin", coinNum, productType, origin);
}

void ApplicationModel::LogConsumeCoin(int32_t coinNum, const std::string& productType,
                                      const std::optional<std::string>& origin) {
  if (coinReport) coinReport("consume_coin", coinNum, productType, origin);
}
