/*
 * Keeps the current screens in one pointer; destroying a set already replaced leaves it alone.
 */
#include "game/GameScreens.h"

namespace {
GameScreens* gCurrent = nullptr;
}  // namespace

GameScreens* GameScreens::Current() { return gCurrent; }

GameScreens::~GameScreens() {
  if (gCurrent == this) gCurrent = nullptr;
}

void GameScreens::BecomeCurrent() { gCurrent = this; }
