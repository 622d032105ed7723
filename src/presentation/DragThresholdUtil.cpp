/*
 * Raises the current event system's drag threshold once, at start, in proportion to screen
 * density.
 */
#include "presentation/DragThresholdUtil.h"

#include <algorithm>

#include "input/EventSystem.h"
#include "render/Screen.h"

// At 320 dpi a threshold of 10 becomes 20; at 120 dpi the product is 7, so max keeps 10.
int DragThresholdUtil::Scaled(int t, float dpi) { return std::max(t, static_cast<int>(dpi * t / 160)); }

void DragThresholdUtil::Start() {
  ff::EventSystem& es = ff::EventSystem::Current();
  es.SetDragThreshold(Scaled(es.DragThreshold(), ff::Screen::Dpi()));
}
