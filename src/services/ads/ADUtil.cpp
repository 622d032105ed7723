/*
 * Holds the ad code's shared state: the hooks given to Init and the last time passed to OnUpdate,
 * which Now repeats until the next update.
 */
#include "services/ads/ADUtil.h"

#include <algorithm>

#include "render/Screen.h"

namespace {
ADHooks gHooks;
bool gInited = false;
float gNow = 0;
}  // namespace

void ADUtil::Init(ADHooks hooks) {
  gHooks = std::move(hooks);
  gInited = true;
}

const ADHooks& ADUtil::Hooks() { return gHooks; }
bool ADUtil::Inited() { return gInited; }

void ADUtil::OnUpdate(float realSeconds) {
  gNow = realSeconds;
}

float ADUtil::Now() { return gNow; }

// The larger of two scales, each 1 when its input is zero: a 1080-pixel width gives 3, which beats
// 320 dpi over a density of 160, giving 2.
float ADUtil::PixelsPerPoint() {
  // The live screen: a window can be resized after set-up.
  const float dpi = ff::Screen::Dpi();
  const float byDpi = dpi > 0 && gHooks.standardDensity > 0 ? dpi / gHooks.standardDensity : 1;
  const float byWidth = ff::Screen::Width() > 0 ? ff::Screen::Width() / 360.0f : 1;
  return std::max(byDpi, byWidth);
}

void ADUtil::Reset() {
  gHooks = {};
  gInited = false;
  gNow = 0;
}
