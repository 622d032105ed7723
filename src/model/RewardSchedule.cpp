/*
 * Loads the schedule's values from the preference store on construction, then has each setter
 * update its field and its key together.
 */
#include "model/RewardSchedule.h"

#include <algorithm>

#include "model/ApplicationModel.h"
#include "prefs/Prefs.h"

RewardSchedule::RewardSchedule() {
  ff::Prefs& prefs = ff::Prefs::Default();
  currentSchedule = prefs.GetInt(kCurrentScheduleKey, 0);
  currentScheduleIdx = prefs.GetInt(kCurrentScheduleIdxKey, 0);
  // The default is evaluated even when the key exists, so RewardFoodIndexList must not be empty.
  rewardFoodIndex = prefs.GetInt(kRewardFoodIndexKey, ApplicationModel::RewardFoodIndexList.front());
}

void RewardSchedule::SetCurrentSchedule(int32_t value) {
  currentSchedule = value;
  ff::Prefs::Default().SetInt(kCurrentScheduleKey, value);
}

int32_t RewardSchedule::CurrentScheduleIdx() const {
  const int32_t last = static_cast<int32_t>(ApplicationModel::RewardFoodScheduleIncreaseList.size()) - 1;
  // With five increases, a stored 9 reads as 4, while the field keeps 9.
  return std::clamp(currentScheduleIdx, 0, last);
}

void RewardSchedule::SetCurrentScheduleIdx(int32_t value) {
  currentScheduleIdx = value;
  ff::Prefs::Default().SetInt(kCurrentScheduleIdxKey, value);
}

void RewardSchedule::SetRewardFoodIndex(int32_t value) {
  rewardFoodIndex = value;
  ff::Prefs::Default().SetInt(kRewardFoodIndexKey, value);
}
