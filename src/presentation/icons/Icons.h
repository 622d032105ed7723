#pragma once
#include "ui/IconPen.h"
#include "ui/UiRect.h"

namespace ff {

class UiPainter;

// The game's icons, drawn from vector shapes. Coin, key, hand, chest, gift, lock, food and
// bulb come in their own colours; the rest are white glyphs to be tinted by the image's
// colour (they sit on coloured buttons).
enum class IconKind {
  Coin, Key, PointingHand, Chest, GiftBox, Lock, Undo, Reset, Skip, Food, Gear,
  SpeakerOn, SpeakerOff, Vibration, Video, Close, Check, Star,
  // A switch, a pill across the middle of the square: on (green, knob right) and off.
  SwitchOn, SwitchOff,
  // A lit light bulb: the hint.
  Bulb,
};

class Icons {
 public:
  static constexpr int kCount = static_cast<int>(IconKind::Bulb) + 1;

  // What an Image shows for `kind`: image->SetIcon(Icons::Drawer(IconKind::Coin)).
  static IconDrawer Drawer(IconKind kind);
  // Draws `kind` filling the square `r` (local units of the painter).
  static void Draw(UiPainter& p, IconKind kind, const UiRect& r);
  static const char* Name(IconKind kind);
};

}  // namespace ff
