#pragma once

namespace ff {
class Node;
class Scene;
}  // namespace ff
class PageManager;

// Builds the screens that follow a won level on the game scene's canvas: the
// level-complete screen with its schedule panel and food offer, the key chest room, the
// surprise gift and, above them all, the coin flight, each handed to the page manager.
// The level-complete screen and the coin flight are laid out here, the chest room and the
// gift in GameSceneChests; their logic lives in src/ui.
class GameScenePages {
 public:
  static void Build(ff::Scene& scene, ff::Node* canvasNode, PageManager* pages);
};
