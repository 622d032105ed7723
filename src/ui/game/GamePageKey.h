#pragma once
#include <cstdint>

#include "core/Math.h"
#include "scene/Component.h"
#include "tween/Sequence.h"

namespace ff {
class Image;
}

// One slot of the HUD's key row: a background that shows filled or empty and the key in it.
class GamePageKey : public ff::Component {
 public:
  // The two background pictures: a vertical gradient and an outline, drawn under the
  // image's colour (which fades).
  struct SlotPicture {
    ff::Color top;
    ff::Color bottom;
    ff::Color outline;
  };

  ff::Image* keyBg = nullptr;
  ff::Image* key = nullptr;
  SlotPicture keySpriteBgObtain{};
  SlotPicture keySpriteBgUnObtain{};
  int32_t keyIndex = 1;  // 1 to 3

  // From the stored key count: filled with its key when the player holds this many keys.
  void Init() { Reflash(); }
  void Reflash();
  // Filled, whatever the count (a key flying into it).
  void ReflashFlyKey();
  // Shows the slot whole at once and returns, unplayed, its pulse and fade: background
  // 1.2 -> 1.4 -> 1.2, then both fade out.
  ff::Sequence PlayFadeOneTwoZero();

 private:
  void ShowPicture(const SlotPicture& p, bool withKey);
};
