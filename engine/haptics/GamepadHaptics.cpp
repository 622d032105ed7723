/*
 * Rumbles a game controller through SDL, keeping one open handle between pulses. Each pulse checks
 * that the handle is still attached and otherwise scans for another controller with rumble, so
 * devices may come and go.
 */
#include "haptics/GamepadHaptics.h"

#include <SDL.h>

#include "core/Log.h"

namespace ff {
namespace {
// A medium impact: a firm tap felt in the hand rather than a buzz.
constexpr Uint16 kLowMotor = 0x7000;
constexpr Uint16 kHighMotor = 0xA000;
constexpr Uint32 kMilliseconds = 45;
}  // namespace

GamepadHaptics::GamepadHaptics() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    // Started only if nobody else has done so; ownsSubsystem_ records that, so the destructor
    // shuts down only what was started here.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      Log::Info("no game controller support ({}); haptics are off", SDL_GetError());
      return;
    }
    ownsSubsystem_ = true;
  }
}

GamepadHaptics::~GamepadHaptics() {
  // The handle must be closed before the subsystem it belongs to is shut down.
  if (controller_) SDL_GameControllerClose(controller_);
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SDL_GameController* GamepadHaptics::FindController() {
  if (controller_ && SDL_GameControllerGetAttached(controller_)) return controller_;
  if (controller_) {
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
  }
  // After a failed start the object stays usable and its pulses simply report false.
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (!c) continue;
    if (SDL_GameControllerHasRumble(c)) {
      controller_ = c;
      return c;
    }
    SDL_GameControllerClose(c);
  }
  return nullptr;
}

bool GamepadHaptics::MediumImpact() {
  SDL_GameController* c = FindController();
  return c && SDL_GameControllerRumble(c, kLowMotor, kHighMotor, kMilliseconds) == 0;
}

}  // namespace ff
