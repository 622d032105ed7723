#pragma once
#include <functional>
#include <vector>

#include "core/Math.h"
#include "scene/Component.h"

namespace ff {
class Node;
}
class GamePageKey;

// The HUD's row of three key slots, shown while a key collected on the board flies in.
class GamePageKeys : public ff::Component {
 public:
  // Builds a flying key under the given parent (the scene says what it looks like).
  using KeyTemplate = std::function<ff::Node*(ff::Node* parent)>;

  std::vector<GamePageKey*> keyList;  // slot order; slot p has keyIndex p + 1
  KeyTemplate keyFlyTemplate;

  void Init();
  void ReflashKey();
  // Flies a key from `oriposition` (world, which for the UI is screen pixels) into the
  // next free slot, pulses the row and fades it; `callBack` runs at the end, or at once
  // when the row is full.
  void FlyObtainedKey(ff::Vec3 oriposition, std::function<void()> callBack);

  void Start() override { Init(); }
};
