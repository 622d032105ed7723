#pragma once
#include <vector>

#include "core/Math.h"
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

// Shifts marked elements, when created, on screens taller than the 1080 x 1920 design
// (1080 x 2340 phones): top and bottom elements move down by their distance, middle ones
// away from the centre line, and some grow taller. When the screen changes size (a
// resized window, a phone turned round) the elements go back and the rule runs again.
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
  void Update() override;

 private:
  struct Original {
    ff::Vec3 local{0};
    ff::Vec2 anchored{0}, size{0};
    float parentScale = 1;
  };
  void Fit();
  std::vector<Original> originals_;  // one per record
  int fittedWidth_ = 0, fittedHeight_ = 0;
};
