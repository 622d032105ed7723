/*
 * Each frame converts the banner's pixel height into this canvas's units and raises the element
 * from its starting height by the part its reserve doesn't cover.
 */
#include "services/ads/BannerInset.h"

#include <algorithm>
#include <cmath>

#include "scene/Node.h"
#include "services/ads/AdOverlay.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

void BannerInset::Start() {
  if (auto* rt = ff::RectTransform::Of(&GetNode())) baseY_ = rt->AnchoredPosition().y;
}

void BannerInset::Update() {
  auto* rt = ff::RectTransform::Of(&GetNode());
  auto* canvas = GetNode().GetComponentInParent<ff::Canvas>();
  if (!rt || !canvas || canvas->ScaleFactor() <= 0) return;
  const AdOverlay* overlay = AdOverlay::Current();
  const float banner = overlay ? overlay->BannerHeightPixels() / canvas->ScaleFactor() : 0;
  // A 100-pixel banner at scale 2 is 50 units; with 20 reserved, the lift is 30.
  const float lift = std::max(0.0f, banner - reserve_);
  if (std::abs(lift - lift_) < 0.5f) return;
  lift_ = lift;
  const ff::Vec2 p = rt->AnchoredPosition();
  rt->SetAnchoredPosition({p.x, baseY_ + lift_});
}
