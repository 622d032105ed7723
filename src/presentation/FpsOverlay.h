#pragma once
#include <string>

#include "scene/Component.h"

// Frame-time readout in the top-left corner, shown with --fps. Its node (a root) survives
// scene loads.
class FpsOverlay : public ff::Component {
 public:
  float deltaTime = 0;  // smoothed frame time, seconds

  // One frame of `frameTime` seconds: smooths, and shows the label when asked to.
  void Tick(float frameTime);
  // "16.7 ms (60 fps)"
  std::string Readout() const;

  void Awake() override;
  void Update() override;
};
