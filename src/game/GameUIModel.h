#pragma once
#include <string>
#include <vector>

namespace ff {
class Node;
}
class GameEffectsModel;
class GameCameraRoot;
class PlateController;

// What the board controller reaches in its scene; filled by the scene builder.
struct GameUIModel {
  ff::Node* foodRoot = nullptr;  // the board root
  std::string keyTemplate;       // resource path of the key marker
  std::string newLabelFoodTemplate;  // resource path of the new-food label
  GameEffectsModel* gameEffects = nullptr;
  GameCameraRoot* gameSceneCamera = nullptr;
  std::vector<ff::Node*> bonusCubeList;
  ff::Node* adBreak = nullptr;  // shown while the start-of-level interstitial is prepared
  PlateController* plateRoot = nullptr;
};
