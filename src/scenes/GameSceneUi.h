#pragma once

namespace ff {
class Camera;
class Node;
class Scene;
}  // namespace ff
class GameLearnController;
class GamePage;
class PageManager;

// Builds the screens' side of the game scene on its canvas: the page manager, the HUD
// (level text, undo, reset, skip, food and settings buttons, the key row) and the
// tutorial hand. The board side (camera rig, board, plate, effects, board controller)
// is GameScene's.
class GameSceneUi {
 public:
  struct Built {
    PageManager* pages = nullptr;
    GamePage* gamePage = nullptr;
    GameLearnController* learn = nullptr;
  };
  static Built Build(ff::Scene& scene, ff::Node* canvasNode, ff::Camera* uiCamera);
};
