#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "ui/Font.h"
#include "ui/UiPainter.h"

namespace ff {
namespace {

std::vector<std::string> SplitNewlines(const std::string& s) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '\n') out.emplace_back();
    else if (c != '\r') out.back() += c;
  }
  return out;
}

}  // namespace

std::vector<std::string> TextLayout::Lines(const Font& font, const std::string& text, const TextStyle& style, float width) {
  std::vector<std::string> hard = SplitNewlines(text);
  if (!style.wrap) return hard;
  std::vector<std::string> out;
  for (const std::string& line : hard) {
    std::string cur;
    size_t i = 0;
    while (i <= line.size()) {
      const size_t sp = std::min(line.find(' ', i), line.size());
      const std::string word = line.substr(i, sp - i);
      const std::string tryLine = cur.empty() ? word : cur + " " + word;
      if (!cur.empty() && font.MeasureWidth(tryLine, style.fontSize) > width) {
        out.push_back(cur);
        cur = word;
      } else {
        cur = tryLine;
      }
      i = sp + 1;
    }
    out.push_back(cur);
  }
  return out;
}

float TextLayout::PreferredWidth(const Font& font, const std::string& text, const TextStyle& style) {
  float w = 0;
  for (const std::string& line : SplitNewlines(text)) w = std::max(w, font.MeasureWidth(line, style.fontSize));
  return w;
}

float TextLayout::PreferredHeight(const Font& font, const std::string& text, const TextStyle& style, float width) {
  const size_t n = Lines(font, text, style, width).size();
  return font.LineHeight(style.fontSize) * style.lineSpacing * (n - 1) + font.Ascent(style.fontSize) -
         font.Descent(style.fontSize);
}

void TextLayout::Draw(UiPainter& p, Font& font, const std::string& text, const TextStyle& style, const UiRect& rect) {
  if (text.empty() || style.fontSize <= 0) return;
  const std::vector<std::string> lines = Lines(font, text, style, rect.width);
  const float size = style.fontSize;
  const float lineH = font.LineHeight(size) * style.lineSpacing;
  const float blockH = lineH * (lines.size() - 1) + font.Ascent(size) - font.Descent(size);
  const int a = static_cast<int>(style.alignment);
  const int col = a % 3, row = a / 3;
  float top = rect.YMax();
  if (row == 1) top = rect.y + (rect.height + blockH) * 0.5f;
  if (row == 2) top = rect.y + blockH;

  // Rasterise at the size the text has on screen, then map pixels back to local units.
  const int px = Font::QuantizePixelSize(size / p.LocalPerPixel());
  const float k = size / px;  // local units per glyph pixel
  const Color base = p.Tint();

  struct Quad {
    UiRect r;
    uint32_t cp;
  };
  std::vector<Quad> quads;
  for (size_t li = 0; li < lines.size(); ++li) {
    const float w = font.MeasureWidth(lines[li], size);
    float x = rect.x;
    if (col == 1) x = rect.x + (rect.width - w) * 0.5f;
    if (col == 2) x = rect.XMax() - w;
    const float baseline = top - font.Ascent(size) - lineH * li;
    uint32_t prev = 0;
    for (uint32_t cp : Font::Decode(lines[li])) {
      const float advance = font.Advance(prev, cp, size);
      const float pen = x + advance - font.Advance(0, cp, size);  // kerning with the previous glyph
      const Font::Glyph& g = font.GlyphAt(cp, px);
      if (!g.empty) {
        // The bitmap's top-left corner on a whole pixel: glyphs made at the shown size
        // then map texel to pixel.
        const Vec2 tl = p.SnapToPixel({pen + g.offset.x * k, baseline + g.offset.y * k});
        quads.push_back({{tl.x, tl.y - g.size.y * k, g.size.x * k, g.size.y * k}, cp});
      }
      x += advance;
      prev = cp;
    }
  }
  // Texture coordinates are read only now: the atlas may have grown while glyphs were made.
  const UiTexture* atlas = &font.Atlas();
  auto drawAll = [&](Vec2 off, Color c) {
    for (const Quad& q : quads) p.TexturedQuad(q.r.Offset(off), font.GlyphAt(q.cp, px).uv, atlas, c);
  };
  if (style.shadowColor.a > 0) {
    p.SetTint({style.shadowColor.r, style.shadowColor.g, style.shadowColor.b, style.shadowColor.a * base.a});
    drawAll(style.shadowOffset, Color(1, 1, 1, 1));
  }
  if (style.outlineColor.a > 0 && style.outlineWidth > 0) {
    p.SetTint({style.outlineColor.r, style.outlineColor.g, style.outlineColor.b, style.outlineColor.a * base.a});
    // Copies of the glyphs around a ring; wide outlines need more of them (and a ring
    // at half the width) so the edge does not scallop.
    const float o = style.outlineWidth;
    const float px = o / p.LocalPerPixel();
    const int n = px > 6 ? 24 : px > 2.5f ? 16 : 8;
    for (int i = 0; i < n; ++i) {
      const float ang = 6.2831853f * i / n;
      drawAll({std::cos(ang) * o, std::sin(ang) * o}, Color(1, 1, 1, 1));
      if (px > 2.5f && i % 2 == 0) drawAll({std::cos(ang) * o * 0.5f, std::sin(ang) * o * 0.5f}, Color(1, 1, 1, 1));
    }
  }
  p.SetTint(base);
  drawAll({0, 0}, Color(1, 1, 1, 1));
}

}  // namespace ff
