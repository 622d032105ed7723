#include "ui/Text.h"

#include "ui/Font.h"
#include "ui/RectTransform.h"

namespace ff {

Text::Text() : font_(Font::Default()) { SetRaycastTarget(false); }

float Text::PreferredWidth() const { return font_ ? TextLayout::PreferredWidth(*font_, text_, style_) : 0; }

float Text::PreferredHeight() const {
  if (!font_) return 0;
  const float w = Rect() ? Rect()->Size().x : 1e9f;
  return TextLayout::PreferredHeight(*font_, text_, style_, w);
}

void Text::Paint(UiPainter& painter) {
  if (!font_) return;
  TextLayout::Draw(painter, *font_, text_, style_, Rect()->Rect());
}

}  // namespace ff
