#pragma once
#include <functional>
#include <vector>

#include "core/Object.h"
#include "game/GameScreens.h"
#include "scene/Component.h"

class GamePage;
class SettingPage;
class GamePassPage;
class FoodPage;
class FlyCoinManager;
class FoodGiftPage;
class GameSurpriseGiftPage;
class GameKeyRewardPage;

// The one scene object through which any code reaches any page of the game scene. The
// fields are set by the scene builder; a page whose screen is not built yet stays null,
// and callers treat a null page as absent.
//
// It also keeps the order in which pages opened, so the back key (Esc) closes the page
// on top the way that page closes itself, and it is the screens the game flow asks for:
// the HUD's undo button and key flight, and the screen after a won level.
class PageManager : public ff::Component, public GameScreens {
 public:
  // The live manager, or null (none yet, or it went with its scene).
  static PageManager* Instance();

  GamePage* gamePage = nullptr;
  SettingPage* settingPage = nullptr;
  GamePassPage* gamePassPage = nullptr;
  FoodPage* foodPage = nullptr;
  FlyCoinManager* flyCoin = nullptr;
  FoodGiftPage* foodGiftPage = nullptr;
  GameSurpriseGiftPage* surpriseGiftPage = nullptr;
  GameKeyRewardPage* keyRewardPage = nullptr;

  // Pages report their opening (with how the back key closes them) and their closing.
  void PageOpened(ff::Component* page, std::function<void()> closeByBack);
  void PageClosed(ff::Component* page);
  // Closes the most recently opened page still open; false when none is.
  bool CloseTopPage();
  size_t OpenPageCount();

  // A second manager destroys its whole object; the first stays the instance.
  void Awake() override;

  void SetUndoInteractable(bool on) override;
  void FlyKey(ff::Vec3 screenPosition) override;
  bool Has(AfterWin screen) const override;
  void Open(AfterWin screen) override;

 private:
  struct OpenPage {
    ff::Weak<ff::Component> page;
    std::function<void()> closeByBack;
  };
  void DropDead();
  std::vector<OpenPage> open_;
};
