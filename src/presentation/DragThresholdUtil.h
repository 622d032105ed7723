#pragma once
#include "scene/Component.h"

// When it starts: scales the UI drag threshold with the screen density (the threshold
// is in pixels, so dense screens need more of them for the same finger travel).
class DragThresholdUtil : public ff::Component {
 public:
  // The threshold for a base threshold and a density.
  static int Scaled(int threshold, float dpi);
  void Start() override;
};
