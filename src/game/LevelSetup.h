#pragma once
#include <cstdint>
#include <functional>

#include "core/Math.h"
#include "routine/Routine.h"

class GameManager;

// The level set-up: a fresh level record, the scene reset, the start-of-level
// interstitial waited for, the pieces laid out and dropped in, and the key placed.
class LevelSetup {
 public:
  // The start-of-level interstitial's placement.
  static constexpr const char* kAdPosition = "game_start";
  static constexpr const char* kGameType = "default";

  explicit LevelSetup(GameManager& gm) : gm(gm) {}

  void StartGame();
  // The plate and the finished stack of the level before go; the board root and the
  // camera return to their places.
  void ResetGame();
  ff::Routine WaitForInterShow(std::function<void()> callback);
  void StartGameShowInterCallback();
  // The board's rules lay the level's rows out, and one piece goes to each occupied cell.
  void ArrangeFood();
  void InitFood(int32_t cubeLabel, ff::Vec3 localPosition, int32_t row, int32_t col);
  // From level 4, every third level, while the player holds fewer than three keys.
  void SetKeyPosition();

 private:
  GameManager& gm;
};
