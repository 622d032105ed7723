#pragma once
#include <cstdint>
#include <vector>

#include "board/BoardState.h"
#include "model/LevelDataModel.h"

class FoodController;

// The state of the level being played; StartGame replaces it. Player actions are accepted
// only while LockCnt() <= 0 and the level is not won.
//
// Board() is the level as the board's rules see it, and the one say on what a move does:
// the flow applies each move to it and shows the result on the pieces (FoodList), and a
// take-back returns it to the board it had before that move.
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
  // The level's record as handed out (catalogue or generated).
  LevelDataModel& CurrentLevelData() { return currentLevelData; }
  const LevelDataModel& CurrentLevelData() const { return currentLevelData; }
  void SetCurrentLevelData(const LevelDataModel& v) { currentLevelData = v; }
  BoardState& Board() { return board; }
  const BoardState& Board() const { return board; }
  // The board before each move of the undo record, oldest first.
  std::vector<BoardState>& BoardsBefore() { return boardsBefore; }
  const std::vector<BoardState>& BoardsBefore() const { return boardsBefore; }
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
  BoardState board;
  std::vector<BoardState> boardsBefore;
  float maxHeightTotal = 0;
  float startGameTime = 0;
  int32_t obtainKey = 0;
};
