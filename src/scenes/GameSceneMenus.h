#pragma once

namespace ff {
class Node;
class Scene;
}  // namespace ff
class PageManager;

// Builds the menus of the game scene on its canvas: the settings panel, the food
// collection and the food gift page over it. Each is laid out here and handed to the page
// manager; their logic lives in src/ui/pages.
class GameSceneMenus {
 public:
  static void Build(ff::Scene& scene, ff::Node* canvasNode, PageManager* pages);
};
