#pragma once

namespace ff {
class Node;
class Scene;
}  // namespace ff
class PageManager;

// Builds the screens that follow a won level on the game scene's canvas: the
// level-complete screen with its schedule panel and food offer, the key chest room, the
// surprise gift and, above them all, the coin flight. Each is laid out here and handed
// to the page manager; their logic lives in src/ui.
class GameScenePages {
 public:
  static void Build(ff::Scene& scene, ff::Node* canvasNode, PageManager* pages);
};
