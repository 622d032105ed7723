#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Math.h"
#include "routine/Routine.h"
#include "scene/Component.h"

namespace ff {
class Button;
class Image;
class Node;
class Text;
}  // namespace ff
class FoodPageFoodFrame;
class SlidePanel;

// The food collection: every food of the catalogue as a tile (owned ones turning, the
// others locked and still) in a scroll view, the owned / total bar, the buy button that
// spends the current price on a random food not yet owned (the food gift page), and the
// video button that pays 150 coins. It slides in over the board from the right and is
// dragged back out to the right (or closed by a tap on the backdrop, or Esc).
//
// It follows the food-unlock event, so its tiles and counters are right whichever screen
// unlocks a food, also while it is closed.
class FoodPage : public ff::Component {
 public:
  static constexpr int32_t kVideoCoins = 150;
  static constexpr const char* kTweenId = "foodPageTween";

  ff::Node* processStart = nullptr;
  ff::Node* processEnd = nullptr;
  ff::Node* procress = nullptr;
  ff::Image* procressFill = nullptr;  // optional: the bar's fill up to the marker
  ff::Node* titleMoney = nullptr;
  ff::Text* titleMoneyText = nullptr;
  ff::Button* obtainFoodBtn = nullptr;
  ff::Node* obtainFoodCover = nullptr;
  ff::Text* obtainFoodMoneyText = nullptr;
  ff::Button* obtainMoneyVideoBtn = nullptr;
  ff::Node* obtainVideoMoneyImage = nullptr;
  ff::Text* obtainMoneyVideoText = nullptr;
  ff::Node* obtainMoneyVideoBtnLoadReward = nullptr;
  ff::Text* procressText = nullptr;
  ff::Node* scollContent = nullptr;
  // The scroll view's visible window: tiles wholly outside it are not drawn.
  ff::Node* viewport = nullptr;
  std::vector<FoodPageFoodFrame*> foodFrameList;
  std::function<FoodPageFoodFrame*(ff::Node* parent)> foodFrameTemplate;
  // The slide-in, the drag to close and the board lock (panel, backdrop, content).
  SlidePanel* slide = nullptr;
  bool initFoodComplete = false;
  bool videoLoadRewardReady = false;
  ff::RoutineHandle checkRewardIsReadyHandle;

  // Builds one tile per catalogue food (food 0, the cover, included) from the template;
  // the first Open does it.
  void CreateFoodFrames();

  bool IsOpen() const;
  void Open();
  void Close();
  void OnObtainBtnClick();
  void OnVideoBtnClick();
  void OnFoodUnLockEvent(int32_t foodIndex);
  // Writes the coin total, the price and the owned / total bar; returns the price.
  int32_t ChangeProcress();

  void OnCloseBeginSlide();
  void OnCloseSlide();
  void OnCloseEndSlide();
  void OnPanelCloseEndSlide();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  ff::Routine CheckRewardIsReady();
  void StartReadinessPoll();
  void Pulse(ff::Button* button);
  void StopPulse(ff::Button* button);
  void SetInteractable(bool on);
  void CullTiles();
};
