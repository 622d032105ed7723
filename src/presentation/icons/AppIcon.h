#pragma once
#include <cstdint>
#include <vector>

namespace ff {
class UiPainter;
}

// The game's own icon: the food button's burger on a warm tomato tile with a cream
// plate behind it. The window, the desktop entry and the page's install icons are all
// drawn from it, at the size each needs.
class AppIcon {
 public:
  // Rounded: the tile with rounded corners and a margin (a window, a launcher). Maskable:
  // the tile fills the square and the drawing keeps to its middle, so a launcher may cut
  // any shape from it.
  enum class Shape { Rounded, Maskable };

  // Draws the icon filling the square from (0, 0) to (size, size) of the painter's units.
  static void Draw(ff::UiPainter& p, float size, Shape shape);
  // The icon as 8-bit RGBA, rows from the top, straight alpha.
  static std::vector<uint8_t> Rgba(int size, Shape shape);
};
