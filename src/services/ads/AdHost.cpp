/*
 * Keeps the host's hooks and the frame time in file-level state that the static methods share.
 * Before Init and after Reset the hooks are empty, so a hook must be tested before it is called.
 */
#include "services/ads/AdHost.h"

#include <algorithm>

#include "render/Screen.h"

namespace {
AdHostHooks gHooks;
bool gInited = false;
float gNow = 0;
}  // namespace

void AdHost::Init(AdHostHooks hooks) {
  gHooks = std::move(hooks);
  gInited = true;
}

const AdHostHooks& AdHost::Hooks() { return gHooks; }
bool AdHost::Inited() { return gInited; }

void AdHost::OnUpdate(float realSeconds) {
  gNow = realSeconds;
}

float AdHost::Now() { return gNow; }

float AdHost::PixelsPerPoint() {
  // The live screen: a window can be resized after set-up.
  const float dpi = ff::Screen::Dpi();
  const float byDpi = dpi > 0 && gHooks.standardDensity > 0 ? dpi / gHooks.standardDensity : 1;
  const float byWidth = ff::Screen::Width() > 0 ? ff::Screen::Width() / 360.0f : 1;
  // At 320 dpi with density 160 and a width of 1080 pixels, this is max(2, 3) = 3.
  return std::max(byDpi, byWidth);
}

void AdHost::Reset() {
  gHooks = {};
  gInited = false;
  gNow = 0;
}
