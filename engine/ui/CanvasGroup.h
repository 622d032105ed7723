#pragma once
#include "scene/Component.h"

namespace ff {

// Fades a whole UI subtree: its alpha multiplies every colour below it. With
// `BlocksRaycasts` off, nothing below it takes pointer events.
class CanvasGroup : public Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a < 0 ? 0 : a > 1 ? 1 : a; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool b) { blocksRaycasts_ = b; }

 private:
  float alpha_ = 1;
  bool blocksRaycasts_ = true;
};

}  // namespace ff
