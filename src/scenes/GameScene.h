#pragma once

namespace ff {
class Scene;
}

// Builds the game scene "GAME". Its services (ads, analytics) are the ones the loading
// scene made; the copies here only matter when the game scene is the first one loaded.
class GameScene {
 public:
  static constexpr const char* kName = "GAME";
  static void Build(ff::Scene& scene);
  // The run-long service objects: the ad facade, the analytics wrapper and the A/B
  // variant. A second set in a later scene does not start again.
  static void AddServices(ff::Scene& scene);
};
