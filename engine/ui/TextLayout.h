#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"
#include "ui/TextAnchor.h"
#include "ui/UiRect.h"

namespace ff {

class Font;
class UiPainter;

// Lays a text out in a rectangle and draws it; shared by the Text component and the
// immediate-mode label. Sizes are in the rectangle's units.
struct TextStyle {
  float fontSize = 48;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = false;          // break lines at spaces to fit the width
  float lineSpacing = 1.0f;   // multiple of the font's line height
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0;
  Color shadowColor{0, 0, 0, 0};
  Vec2 shadowOffset{2, -3};
};

class TextLayout {
 public:
  // The lines the text breaks into at this width (wrap off: only at '\n').
  static std::vector<std::string> Lines(const Font& font, const std::string& text, const TextStyle& style, float width);
  static float PreferredWidth(const Font& font, const std::string& text, const TextStyle& style);
  static float PreferredHeight(const Font& font, const std::string& text, const TextStyle& style, float width);
  // Draws with the painter's tint as the text colour.
  static void Draw(UiPainter& painter, Font& font, const std::string& text, const TextStyle& style, const UiRect& rect);
};

}  // namespace ff
