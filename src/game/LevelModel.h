#pragma once
#include <cstdint>
#include <vector>

#include "model/LevelDataModel.h"

class FoodController;

// The state of the level being played; StartGame replaces it. Player actions are accepted
// only while LockCnt() <= 0 and the level is not won.
class LevelModel {
 public:
  int32_t LvId() const { return lvId; }
  void SetLvId(int32_t v) { lvId = v; }
  int32_t LockCnt() const { return lockCnt; }
  void SetLockCnt(int32_t v) { lockCnt = v; }
  bool PassGame() const { return passGame; }
  void SetPassGame(bool v) { passGame = v; }
  // Every piece in set-up order (row by row, left to right); bottom to top once won.
  std::vector<FoodController*>& FoodList() { return foodList; }
  const std::vector<FoodController*>& FoodList() const { return foodList; }
  // The moved root of each flip, oldest first.
  std::vector<FoodController*>& UnDoFoodList() { return unDoFoodList; }
  const std::vector<FoodController*>& UnDoFoodList() const { return unDoFoodList; }
  // A copy of the catalogue record: the set-up trims its rows, the catalogue stays whole.
  LevelDataModel& CurrentLevelData() { return currentLevelData; }
  const LevelDataModel& CurrentLevelData() const { return currentLevelData; }
  void SetCurrentLevelData(const LevelDataModel& v) { currentLevelData = v; }
  float MaxHeightTotal() const { return maxHeightTotal; }
  // Raise-only: a lower value is ignored.
  void SetMaxHeightTotal(float v) {
    if (v > maxHeightTotal) maxHeightTotal = v;
  }
  float StartGameTime() const { return startGameTime; }
  void SetStartGameTime(float v) { startGameTime = v; }
  int32_t ObtainKey() const { return obtainKey; }
  void SetObtainKey(int32_t v) { obtainKey = v; }

 private:
  int32_t lvId = 0;
  int32_t lockCnt = 0;
  bool passGame = false;
  std::vector<FoodController*> foodList;
  std::vector<FoodController*> unDoFoodList;
  LevelDataModel currentLevelData;
  float maxHeightTotal = 0;
  float startGameTime = 0;
  int32_t obtainKey = 0;
};
