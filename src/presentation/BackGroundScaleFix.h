#pragma once
#include "scene/Component.h"

// Once, when created: rescales its node (a background) by the screen's aspect and the
// main camera's field of view, keeping the design's proportions scaled by fov / 10.
class BackGroundScaleFix : public ff::Component {
 public:
  void Awake() override;
};
