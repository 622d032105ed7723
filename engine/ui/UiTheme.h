#pragma once
#include "core/Math.h"

namespace ff {

// The game's palette: warm and appetising, like a diner menu.
struct UiTheme {
  static constexpr Color kCream = Color::Hex(0xFFF4E0);       // page background
  static constexpr Color kCreamDark = Color::Hex(0xF6E2C0);   // panels on cream
  static constexpr Color kTomato = Color::Hex(0xE8503A);      // primary buttons, alerts
  static constexpr Color kTomatoDark = Color::Hex(0xB83A28);
  static constexpr Color kMustard = Color::Hex(0xF5B82E);     // highlights, progress, currency
  static constexpr Color kMustardDark = Color::Hex(0xC98A1A);
  static constexpr Color kLeaf = Color::Hex(0x5DB53A);        // confirm, collect, video
  static constexpr Color kLeafDark = Color::Hex(0x3F8A25);
  static constexpr Color kChocolate = Color::Hex(0x5A3520);   // text
  static constexpr Color kChocolateSoft = Color::Hex(0x8A6248);
  static constexpr Color kWhite = Color(1, 1, 1, 1);
  static constexpr Color kShadow = Color(0.24f, 0.12f, 0.05f, 0.28f);
  static constexpr Color kBackdrop = Color(0.16f, 0.08f, 0.03f, 1);  // behind sliding panels (alpha animated)

  static constexpr float kCornerRadius = 36;  // canvas units
  static constexpr float kButtonHeight = 150;
  static constexpr float kTitleSize = 96;
  static constexpr float kBodySize = 56;
  static constexpr float kSmallSize = 40;
};

}  // namespace ff
