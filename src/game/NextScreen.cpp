/*
 * Tests the screens in a fixed order after a win and opens the first whose conditions hold;
 * without a live screens object or a fitting screen, the game is started directly.
 */
#include "game/NextScreen.h"

#include "game/GameManager.h"
#include "game/GameScreens.h"
#include "game/LevelSetup.h"
#include "model/ApplicationModel.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "services/ads/BriskADManager.h"

void NextScreen::NextScreenAfterPass() {
  // Nothing is opened or started once the app is quitting; with no app at all, the choice still
  // runs.
  if (ff::App* app = ff::App::CurrentOrNull(); app && app->QuitRequested()) return;
  using Screen = GameScreens::AfterWin;
  GameScreens* screens = GameScreens::Current();
  BriskADManager* ads = BriskADManager::Instance();
  if (screens && screens->Has(Screen::KEY_ROOM) && ApplicationModel::User().KeyCount() > 2)
    screens->Open(Screen::KEY_ROOM);
  else if (screens && screens->Has(Screen::SURPRISE_GIFT) && ApplicationModel::showSurpriseGiftLastPassLevelCnt <= 0 &&
           ads && ads->IsRewardReady("surprise_gift", "default"))
    screens->Open(Screen::SURPRISE_GIFT);
  else if (screens && screens->Has(Screen::LEVEL_COMPLETE))
    screens->Open(Screen::LEVEL_COMPLETE);
  else
    gm.Setup().StartGame();
}
