#pragma once
#include <cstdint>
#include <cstdio>

#include "core/Math.h"

namespace ff {
class Button;
class Node;
}  // namespace ff

// The menu side of --autoplay, through the HUD's buttons and the pages' own buttons and
// drags, as a player would. At the start of a level it opens the food collection when the
// coins cover the price (and on every few levels besides), buys a food there through the
// buy button and the gift page, takes the gift page's second food by video every other
// offer, and drags the collection away; once a run it opens the settings and turns one
// switch off (sound, else vibration) and drags the panel away. It prints a line for each.
class MenusAutoPlayer {
 public:
  static constexpr int kFoodPageEveryLevels = 5;  // opened on these levels even when short
  static constexpr int32_t kSettingsLevel = 3;    // the settings, once, from this level on
  static constexpr int kSettleFrames = 20;        // a page's entry animation, between two taps
  static constexpr float kDragStepPixels = 20;
  static constexpr float kDragPixels = 200;  // past the 150-pixel throw-out

  explicit MenusAutoPlayer(std::FILE* out = nullptr) : out_(out) {}

  // True while one of the menus is open (or its drag is under way): the board waits.
  bool Update();
  // At the start of a level, with the board at rest: opens a menu when one is due, once a
  // level; true when it tapped.
  bool TryOpen(int32_t lvId);

 private:
  void Tap(const ff::Node* n);
  // Starts a drag from the centre of `panel` towards `side` (+1 right, -1 left).
  void DragAway(const ff::Node* panel, float side);
  void Say(const char* fmt, ...);

  std::FILE* out_;
  int32_t lastLevel_ = -1;
  int wait_ = 0;
  // The drag in progress: steps taken (0: none), its start and direction.
  int dragStep_ = 0;
  ff::Vec2 dragFrom_{0};
  float dragSide_ = 0;
  bool buyTapped_ = false;    // on this visit of the collection
  int32_t pricePaid_ = 0;     // the price when the buy button was tapped
  bool giftReported_ = false; // the bought food has been printed
  bool offerDecided_ = false; // the second food taken or declined, on this gift page
  int offers_ = 0;
  bool settingsDone_ = false; // the switch has been turned this run
};
