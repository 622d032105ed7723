#pragma once
#include <cstdint>

#include "routine/Routine.h"
#include "scene/Component.h"

namespace ff {
class Animator;
class Button;
class Node;
class Text;
}  // namespace ff

// The purchase of a random food with coins, over the food collection: opening it pays the
// current price and unlocks a random food not yet owned at once; a gift box opens and
// the food's model comes out with its name. When another food is on sale and a video is
// ready, the page then offers that one for a video, with a second gift box. The close
// button, brought in by the presentation clips, goes back to the collection.
class FoodGiftPage : public ff::Component {
 public:
  // Where the page is; the steps come one after another, and a button takes a tap only
  // in the steps that show it.
  enum class Step {
    Closed,
    PurchaseReveal,     // the box opens on the bought food (1.5 s)
    ObtainedWithOffer,  // the video button and the close
    ObtainedNoOffer,    // the close only
    Watching,           // the video is up; the close stays usable
    VideoFoodReveal,    // the second box opens (1.5 s)
  };

  static constexpr const char* kObtain = "FoodGiftPageObtain";            // revealed, second food offered
  static constexpr const char* kVideoObtain = "FoodGiftPageVideoObtain";  // revealed, nothing offered
  static constexpr const char* kVideoComplete = "FoodGiftVideoComplete";  // video watched, before the box
  static constexpr const char* kBoxOpen = "Take 001";
  static constexpr float kBoxSeconds = 1.0f;
  static constexpr float kRevealSeconds = 0.5f;

  ff::Node* content = nullptr;
  ff::Node* giftCamera = nullptr;  // draws the model's layer over the page
  ff::Node* giftBoxRoot = nullptr;
  ff::Animator* giftBoxAnimator = nullptr;
  ff::Animator* contentAnimator = nullptr;
  ff::Node* obtainFoodEffect = nullptr;
  ff::Button* closeBtn = nullptr;
  ff::Button* videoBtn = nullptr;
  ff::Text* nameText = nullptr;
  ff::Node* rewardFoodRoot = nullptr;
  int32_t rewardFoodIdx = 0;

  bool IsOpen() const;
  Step CurrentStep() const { return step_; }
  void Open();
  void OnVideoBtnClick();
  void OnCloseBtnClick();
  // Picks a food on sale into rewardFoodIdx; false (and unchanged) when there is none.
  bool SetRewardFoodIdx();

 private:
  ff::Routine Purchase();
  ff::Routine VideoFood();
  // Opens the gift box: the box shown, the effect hidden, the first gift sound.
  void OpenBox();
  // The box gone, the effect and the second gift sound.
  void Reveal();
  void ShowModel();
  void SetName();
  // Enters `step`, making the buttons usable exactly as it allows.
  void Enter(Step step);

  Step step_ = Step::Closed;
};
