#pragma once
#include <memory>
#include <string>

#include "ui/Graphic.h"
#include "ui/TextLayout.h"

namespace ff {

class Font;

// A UI text in the game's font (Quicksand Bold unless set), laid out in its element's
// rectangle. A text too big for its rectangle is drawn smaller, down to a floor (a share
// of its font size); below it, it runs over. Not a raycast target unless asked, so
// labels never steal a button's press.
class Text : public Graphic {
 public:
  Text();

  const std::string& GetText() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  float FontSize() const { return style_.fontSize; }
  void SetFontSize(float s) { style_.fontSize = s; }
  TextAnchor Alignment() const { return style_.alignment; }
  void SetAlignment(TextAnchor a) { style_.alignment = a; }
  void SetWrap(bool w) { style_.wrap = w; }
  void SetLineSpacing(float s) { style_.lineSpacing = s; }
  void SetOutline(Color c, float width) {
    style_.outlineColor = c;
    style_.outlineWidth = width;
  }
  void SetShadow(Color c, Vec2 offset) {
    style_.shadowColor = c;
    style_.shadowOffset = offset;
  }
  const TextStyle& Style() const { return style_; }
  void SetFont(std::shared_ptr<Font> f) { font_ = std::move(f); }
  Font* GetFont() const { return font_.get(); }

  // The least share of its font size a text is shrunk to so that it fits.
  static constexpr float kFitFloor = 0.6f;
  // The share of the font size at which the text fits its rectangle (1 when it fits as it
  // is; under kFitFloor when even the floor does not fit), and the size it is drawn at.
  float FitScale() const;
  float DrawnFontSize() const;

  // Size the text needs, in canvas units: the widest line, and all lines at the
  // rectangle's width.
  float PreferredWidth() const;
  float PreferredHeight() const;

  void Paint(UiPainter& painter) override;

 private:
  float MeasureFit() const;

  std::string text_;
  TextStyle style_;
  std::shared_ptr<Font> font_;
  // The last fit measured and what it was measured for: painting asks every frame.
  struct FitCache {
    std::string text;
    float fontSize = -1, outline = 0, width = 0, height = 0;
    bool wrap = false;
    const Font* font = nullptr;
    float scale = 1;
  };
  mutable FitCache fit_;
};

}  // namespace ff
