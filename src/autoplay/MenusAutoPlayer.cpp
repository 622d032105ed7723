/*
 * Works three pages by taps and drags: the settings, the food collection and the gift page that
 * follows a purchase. TryOpen taps a HUD button at most once a level; Update then acts on
 * whichever page is open, one tap or pointer step at a time, until none is left. They share wait_,
 * which each tap sets so that the page can settle before the next action; a running drag goes
 * ahead of everything else. The flags for purchase, gift and switch last between calls, so a page
 * met again moves on to being closed.
 */
#include "autoplay/MenusAutoPlayer.h"

#include <cstdarg>

#include "input/Input.h"
#include "model/ApplicationModel.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "scene/Node.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/game/GamePage.h"
#include "ui/pages/FoodGiftPage.h"
#include "ui/pages/FoodPage.h"
#include "ui/pages/PageManager.h"
#include "ui/pages/SettingPage.h"
#include "ui/pages/SlidePanel.h"

namespace {

ff::Vec2 Centre(const ff::Node* n) { return ff::RectTransform::Of(n)->ScreenRect().Center(); }

bool Shown(const ff::Node* n) { return n && n->ActiveInHierarchy(); }

// Shown, interactable and grown to full size: a button still popping in is not tapped.
bool Usable(const ff::Button* b) {
  return b && Shown(&b->GetNode()) && b->Interactable() && b->GetNode().LocalScale().x >= 0.99f;
}

// Without the locked-food test, a full collection would still be opened on each level where the
// coins cover the price.
bool CanBuy() {
  const UserDataModel& user = ApplicationModel::User();
  return user.MoneyCount() >= user.UnlockFoodInFoodPageCostMoney() &&
         !ApplicationModel::GetLockFoodListExceptRewardFood().empty();
}

ff::Node* HudButton(const char* name) {
  PageManager* pm = PageManager::Instance();
  return pm && pm->gamePage ? pm->gamePage->GetNode().FindInDescendants(name) : nullptr;
}

}  // namespace

void MenusAutoPlayer::Say(const char* fmt, ...) {
  if (!out_) return;
  std::fputs("menus: ", out_);
  va_list args;
  va_start(args, fmt);
  std::vfprintf(out_, fmt, args);
  va_end(args);
  std::fputc('\n', out_);
  std::fflush(out_);
}

void MenusAutoPlayer::Tap(const ff::Node* n) {
  const ff::Vec2 c = Centre(n);
  ff::Input& input = ff::App::Current().GetInput();
  input.Queue({ff::PointerEventType::Down, c});
  input.Queue({ff::PointerEventType::Up, c});
  wait_ = kSettleFrames;
}

// Only presses the pointer; a dragStep_ of 1 makes Update carry the drag on from its next call.
void MenusAutoPlayer::DragAway(const ff::Node* panel, float side) {
  dragFrom_ = Centre(panel);
  dragSide_ = side;
  dragStep_ = 1;
  ff::App::Current().GetInput().Queue({ff::PointerEventType::Down, dragFrom_});
}

bool MenusAutoPlayer::TryOpen(int32_t lvId) {
  if (lvId == lastLevel_) return false;
  // Marked before anything is tapped: a level gets one chance, so one that opens the settings does
  // not open the collection as well.
  lastLevel_ = lvId;
  if (!settingsDone_ && lvId >= kSettingsLevel) {
    if (ff::Node* gear = HudButton("SettingBtn")) {
      Say("opened the settings page");
      Tap(gear);
      return true;
    }
  }
  if (CanBuy() || lvId % kFoodPageEveryLevels == 0) {
    if (ff::Node* food = HudButton("FoodBtn")) {
      const UserDataModel& user = ApplicationModel::User();
      Say("opened the food collection page (%d coins, price %d)", user.MoneyCount(),
          user.UnlockFoodInFoodPageCostMoney());
      buyTapped_ = false;
      Tap(food);
      return true;
    }
  }
  return false;
}

bool MenusAutoPlayer::Update() {
  PageManager* pm = PageManager::Instance();
  if (!pm) return false;
  if (dragStep_ > 0) {  // one pointer step a frame, then up
    ff::Input& input = ff::App::Current().GetInput();
    const ff::Vec2 at = dragFrom_ + ff::Vec2(dragSide_ * kDragStepPixels * static_cast<float>(dragStep_), 0);
    // Steps 1 to 10 move the pointer 20 to 200 pixels out; step 11 fails the test and lifts it at
    // 220.
    if (kDragStepPixels * static_cast<float>(dragStep_) <= kDragPixels) {
      input.Queue({ff::PointerEventType::Move, at});
      ++dragStep_;
    } else {
      input.Queue({ff::PointerEventType::Up, at});
      dragStep_ = 0;
      wait_ = kSettleFrames;
    }
    return true;
  }
  FoodGiftPage* gift = pm->foodGiftPage;
  FoodPage* food = pm->foodPage;
  SettingPage* settings = pm->settingPage;
  const bool open = (gift && gift->IsOpen()) || (food && food->IsOpen()) || (settings && settings->IsOpen());
  if (wait_ > 0) {
    --wait_;
    // A tap that opened nothing holds the board until the count reaches zero, then lets it go.
    return open || wait_ > 0;
  }

  // Comes before the collection, which may still be open at the same time.
  if (gift && gift->IsOpen()) {
    if (!giftReported_) {
      giftReported_ = true;
      offerDecided_ = false;
      const int32_t f = gift->rewardFoodIdx;
      const bool known = f >= 0 && static_cast<size_t>(f) < ApplicationModel::foodList.size();
      Say("bought food %d (%s) for %d coins, %d left", f, known ? ApplicationModel::foodList[f].c_str() : "?",
          pricePaid_, ApplicationModel::User().MoneyCount());
    }
    // Every other offer of a second food is taken; the video's card is the ad player's.
    if (!offerDecided_ && Usable(gift->videoBtn) && Usable(gift->closeBtn)) {
      offerDecided_ = true;
      // Offers 1, 3 and 5 are taken. A declined one falls through, and the page is closed in this
      // same call.
      if (offers_++ % 2 == 0) {
        Say("asked for a second food by video");
        Tap(&gift->videoBtn->GetNode());
        // Long enough for the card to come up and, once it has gone, for the result to
        // reach the page, which hides the close button again while the second box opens.
        wait_ = 2 * kSettleFrames;
        return true;
      }
    }
    if (Usable(gift->closeBtn)) Tap(&gift->closeBtn->GetNode());
    return true;
  }
  if (food && food->IsOpen()) {
    // One purchase a visit: back from the gift page buyTapped_ is still set, so the collection is
    // dragged away even if the coins cover another food.
    if (!buyTapped_ && CanBuy() && Usable(food->obtainFoodBtn)) {
      buyTapped_ = true;
      giftReported_ = false;
      pricePaid_ = ApplicationModel::User().UnlockFoodInFoodPageCostMoney();
      Tap(&food->obtainFoodBtn->GetNode());
      return true;
    }
    Say("closed the food collection page by a drag");
    DragAway(food->slide->boardRoot, 1);
    return true;
  }
  if (settings && settings->IsOpen()) {
    if (!settingsDone_) {
      // Set on the first look at the page, so after a switch is tapped the next look goes on to
      // the drag.
      settingsDone_ = true;
      // Off only, so the run leaves a switch stored as off.
      if (ApplicationModel::IsOpenSound()) {
        Tap(&settings->soundSwitchImg->GetNode());
        Say("flipped the sound switch off");
        return true;
      }
      if (ApplicationModel::IsOpenVibrations()) {
        Tap(&settings->vibrateSwitchImg->GetNode());
        Say("flipped the vibration switch off");
        return true;
      }
      Say("sound and vibration are already off");
    }
    Say("closed the settings page by a drag");
    DragAway(settings->slide->boardRoot, -1);
    return true;
  }
  return false;
}
