#pragma once
#include "core/Math.h"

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

  // A bar placed as the HUD's top bar (1080 x 200 canvas units at the top edge, dropped a
  // little under a tall phone's notch), for the screens over the HUD whose coin counter
  // takes the level pill's place and size.
  static ff::Node* TopBar(ff::Node* parent, const char* name, const ff::Node* canvasNode);
  // Moves `n` down as far as the top bar drops under a tall phone's notch, for what sits
  // right below a bar.
  static void DropUnderNotch(ff::Node* n, const ff::Node* canvasNode);
  static constexpr ff::Vec2 kLevelPillSize{420, 130};
};
