#pragma once
#include <optional>

#include "board/RowColModel.h"
#include "core/Math.h"

namespace ff {
class Camera;
}
class FoodController;
class GameManager;

// The level's pieces as the scene holds them: found by cell or by the screen point a
// finger touches, and brought to rest before a move starts from them.
class ScenePieces {
 public:
  static constexpr int kPickLayer = 11;
  static constexpr float kPickDistance = 1000;

  explicit ScenePieces(GameManager& gm) : gm(gm) {}

  // The stack root standing in `cell` (currentRowCol and initRowCol both equal it).
  FoodController* RootAt(const RowColModel& cell) const;
  // The piece laid out in `cell`, wherever it lies now.
  FoodController* ByInitCell(const std::optional<RowColModel>& cell) const;
  // The stack root a touch at this screen point holds: the root of the piece that the
  // board camera's ray reaches first. None off the pieces.
  FoodController* PickRoot(ff::Vec2 screenPoint) const;
  // The camera the board is seen and picked through.
  ff::Camera* BoardCamera() const;
  // A piece that has not finished landing, wobbling or bumping comes to rest at once, so
  // a move starts from (and a take-back returns to) exact resting poses.
  void SettleRoot(FoodController& root) const;
  // Every piece of the level goes, with the level's records of them.
  void DestroyPieces() const;

 private:
  GameManager& gm;
};
