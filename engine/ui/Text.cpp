#include "ui/Text.h"

#include <algorithm>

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

float Text::FitScale() const {
  if (!font_ || text_.empty() || !Rect() || style_.fontSize <= 0) return 1;
  const Vec2 box = Rect()->Size();
  FitCache& c = fit_;
  if (c.font != font_.get() || c.text != text_ || c.fontSize != style_.fontSize || c.outline != style_.outlineWidth ||
      c.width != box.x || c.height != box.y || c.wrap != style_.wrap) {
    c = {text_, style_.fontSize, style_.outlineWidth, box.x, box.y, style_.wrap, font_.get(), MeasureFit()};
  }
  return c.scale;
}

float Text::MeasureFit() const {
  const Vec2 box = Rect()->Size();
  // The outline's ring reaches past the glyphs on every side.
  const float w = box.x - 2 * style_.outlineWidth, h = box.y;
  if (w <= 0 || h <= 0) return 0;
  auto fits = [&](float scale) {
    TextStyle s = style_;
    s.fontSize = style_.fontSize * scale;
    if (!s.wrap && TextLayout::PreferredWidth(*font_, text_, s) > w) return false;
    if (s.wrap) {
      // A word wider than the box cannot be wrapped into it.
      for (const std::string& line : TextLayout::Lines(*font_, text_, s, w))
        if (font_->MeasureWidth(line, s.fontSize) > w) return false;
    }
    // A single line may use the box's whole height; the font's line box has room above
    // the capitals and below the baseline.
    return TextLayout::PreferredHeight(*font_, text_, s, w) <= h * 1.15f;
  };
  if (fits(1)) return 1;
  // Shrinks in steps of 2 % and gives the first that fits, or the one under the floor.
  float scale = 1;
  while (scale > kFitFloor && !fits(scale)) scale -= 0.02f;
  return fits(scale) ? scale : scale - 0.02f;
}

float Text::DrawnFontSize() const { return style_.fontSize * std::max(kFitFloor, FitScale()); }

void Text::Paint(UiPainter& painter) {
  if (!font_) return;
  const float scale = FitScale();
  if (scale >= 1) {
    TextLayout::Draw(painter, *font_, text_, style_, Rect()->Rect());
    return;
  }
  TextStyle s = style_;
  s.fontSize *= std::max(kFitFloor, scale);
  TextLayout::Draw(painter, *font_, text_, s, Rect()->Rect());
}

}  // namespace ff
