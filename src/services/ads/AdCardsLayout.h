#pragma once
#include "services/ads/AdOverlay.h"

namespace ff {
class Node;
}

// Lays out the house-ad overlay under its canvas root: the bottom banner strip, the
// interstitial card and the rewarded-video card, all hidden.
class AdCardsLayout {
 public:
  static AdCardsView Build(ff::Node& canvasRoot);
};
