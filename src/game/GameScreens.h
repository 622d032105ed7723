#pragma once
#include "core/Math.h"

// What the game flow asks of the screens around the board: the HUD's undo button and key
// flight, and the screens that can follow a won level. The game scene's page manager is
// the one in use; without it (a scene built without its screens) the flow asks nothing
// and goes straight on.
class GameScreens {
 public:
  enum class AfterWin { KEY_ROOM, SURPRISE_GIFT, LEVEL_COMPLETE };

  // The screens in use, or null.
  static GameScreens* Current();

  virtual void SetUndoInteractable(bool on) = 0;
  // A key won on the board flies from this screen point to the HUD's key counter.
  virtual void FlyKey(ff::Vec3 screenPosition) = 0;
  // Whether this scene has the screen at all, and opening it.
  virtual bool Has(AfterWin screen) const = 0;
  virtual void Open(AfterWin screen) = 0;

 protected:
  GameScreens() = default;
  GameScreens(const GameScreens&) = delete;
  GameScreens& operator=(const GameScreens&) = delete;
  virtual ~GameScreens();
  // Makes these the screens in use; they stop being so when destroyed.
  void BecomeCurrent();
};
