#pragma once
#include <vector>

#include "scene/Component.h"

namespace ff {
class Node;
}

// Which rule moves a marked element on a tall screen.
enum class AnchorPreSet { MIDDLE = 0, TOP = 1, BUTTOM = 2 };

// One marked screen element.
struct UIAdapt {
  AnchorPreSet uiPosition = AnchorPreSet::MIDDLE;
  ff::Node* transform = nullptr;
  float moveDistance = 100;
  bool enableAdaptHeight = false;
  float adaptHeight = 0;  // added to the element's rectangle height
};

// Shifts marked elements once, when created, on screens taller than the 1080 x 1920
// design (1080 x 2340 phones): top and bottom elements move down by their distance,
// middle ones away from the centre line, and some grow taller.
class UIAutoFix : public ff::Component {
 public:
  explicit UIAutoFix(std::vector<UIAdapt> list = {}, float devHeigth = 1920, float devWidgth = 1080)
      : UIAdaptList(std::move(list)), devHeigth(devHeigth), devWidgth(devWidgth) {}

  std::vector<UIAdapt> UIAdaptList;
  float devHeigth;
  float devWidgth;

  // Whether a screen of this size gets the shifts.
  bool ScreenNeedsFix(int width, int height) const;
  void Awake() override;
};
