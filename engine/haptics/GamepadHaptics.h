#pragma once
#include "haptics/Haptics.h"

struct _SDL_GameController;

namespace ff {

// Rumbles the first connected game controller that supports it.
class GamepadHaptics : public HapticsBackend {
 public:
  GamepadHaptics();
  ~GamepadHaptics() override;
  std::string_view Name() const override { return "gamepad"; }
  bool MediumImpact() override;

 private:
  _SDL_GameController* FindController();

  _SDL_GameController* controller_ = nullptr;
  bool ownsSubsystem_ = false;
};

}  // namespace ff
