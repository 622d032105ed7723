#pragma once
#include "scene/Component.h"

// Keeps a bottom-anchored UI element clear of the ad banner: while the banner shows, the
// element is lifted by however much of the strip would reach into the `reserve` canvas
// units its layout already leaves free below it; when the banner goes, it goes back.
class BannerInset : public ff::Component {
 public:
  explicit BannerInset(float reserve = 0) : reserve_(reserve) {}

  void Start() override;
  void Update() override;
  float Lift() const { return lift_; }

 private:
  float reserve_;
  float baseY_ = 0;
  float lift_ = 0;
};
