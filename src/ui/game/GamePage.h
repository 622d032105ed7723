#pragma once
#include <cstdint>

#include "core/Math.h"
#include "scene/Component.h"

namespace ff {
class Button;
class Camera;
class Node;
class Text;
}  // namespace ff
class GamePageHint;
class GamePageKeys;
class GamePassPromptController;

// The HUD over the board: the level number, undo, reset, hint (GamePageHint), skip (by
// rewarded video), food and settings buttons, the red dot on the food button when a food
// can be bought, the key row while a collected key flies in, and the tap-to-eat prompt
// once the level is won. It follows the board through the event bus; the board calls back
// for the undo button's state and the key fly.
//
// The skip button is greyed while no video is ready to pay for it. While the
// level-complete screen, the chest room or the surprise gift is up, the bottom row is
// hidden: their cards stand over it, and its captions would peek out below them.
//
// The HUD is blocked while the board's lock count is above 0 or the level is won: the
// board then ignores undo and reset, and the HUD ignores hint, skip, food and settings. On
// desktop, Z (or Ctrl+Z) undoes, R resets, H asks for a hint and Esc closes the page on top;
// Z, R and H not while a finger holds a stack or a page is open, and no key under a
// full-screen ad.
class GamePage : public ff::Component {
 public:
  ff::Camera* uiCamera = nullptr;
  ff::Text* levelText = nullptr;
  ff::Button* unDOBtn = nullptr;
  ff::Button* skipBtn = nullptr;
  GamePageKeys* keyGroup = nullptr;
  GamePassPromptController* passPrompt = nullptr;
  ff::Node* foodBtnRedDot = nullptr;
  int32_t clipStep = 0;
  // Drawn greyed with the undo button: a reset has nothing to take back either.
  ff::Button* resetBtn = nullptr;
  // The row of undo, reset, hint and skip: out of sight while a reward screen is up.
  ff::Node* bottomBar = nullptr;
  GamePageHint* hint = nullptr;

  void InteractableUnDo(bool interactable);
  // Flies a key from a screen point into the next free slot of the key row.
  void FlyKey(ff::Vec3 screenPosition);

  void OnUNDOBtnClick();
  void OnResetBtnClick();
  void OnSkipBtnClick();
  void OnFoodBtnClick();
  void OnSettingBtnClick();

  void OnGameStartEvent(int32_t lvId);
  void OnFoodLoadFinishedEvent();
  void OnGamePassEvent();
  void OnUserMoneyChangedEvent();

  // Blocked: the board is busy or the level is won.
  static bool Blocked();
  // Whether the level-complete screen, the chest room or the surprise gift is up.
  static bool RewardScreenUp();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};
