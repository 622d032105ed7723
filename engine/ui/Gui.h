#pragma once
#include <string>
#include <vector>

#include "core/Math.h"
#include "ui/TextLayout.h"
#include "ui/UiRect.h"

namespace ff {

class UiDrawList;

// Immediate-mode drawing: what is asked for during a frame is drawn over everything at
// that frame's render and then forgotten. Rectangles are in GUI pixels: origin at the
// screen's top-left, y down (as text is read).
class Gui {
 public:
  struct Label {
    UiRect rect;
    std::string text;
    TextStyle style;
    Color color;
    int64_t frame = 0;
  };
  static void DrawLabel(const UiRect& guiRect, std::string text, const TextStyle& style, Color color);
  // This frame's labels (tests, the renderer).
  static std::vector<Label> FrameLabels();
  // Appends this frame's labels and drops older ones. The renderer draws them through an
  // overlay on layer 5, over every canvas.
  static void Build(UiDrawList& out);
};

}  // namespace ff
