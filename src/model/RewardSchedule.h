#pragma once
#include <cstdint>

// Progress of the food-reward schedule: which reward food it works towards, how far it
// has got (percent), and how many reward foods it has offered. Every write is stored at
// once under the key of its field.
class RewardSchedule {
 public:
  // Reads the three keys, with their defaults when absent.
  RewardSchedule();

  static constexpr const char* kCurrentScheduleKey = "userRewardFoodSchedule";
  static constexpr const char* kCurrentScheduleIdxKey = "userRewardFoodScheduleIdx";
  static constexpr const char* kRewardFoodIndexKey = "userRewardFoodIndex";

  int32_t CurrentSchedule() const { return currentSchedule; }
  void SetCurrentSchedule(int32_t value);
  // The stored index keeps growing in old profiles; the read never passes the last
  // increase of the schedule (nor goes below the first).
  int32_t CurrentScheduleIdx() const;
  void SetCurrentScheduleIdx(int32_t value);
  // A food index, or -1 once every reward food is owned.
  int32_t RewardFoodIndex() const { return rewardFoodIndex; }
  void SetRewardFoodIndex(int32_t value);

 private:
  int32_t currentSchedule = 0;
  int32_t currentScheduleIdx = 0;
  int32_t rewardFoodIndex = 0;
};
