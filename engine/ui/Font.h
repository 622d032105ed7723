#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/UiRect.h"
#include "ui/UiTexture.h"

namespace ff {

// A TrueType font and its glyph atlas. Glyphs are rasterised at the pixel size they are
// shown at (sizes above 32 px in small steps), so text is crisp at every scale; the atlas
// grows when it fills. A glyph the font lacks comes from its fallback fonts, in the order
// they were added, into the same atlas (so a text stays one texture); the line metrics are
// the font's own.
class Font {
 public:
  // The game's font: Quicksand Bold from the system's font folder, with DejaVu Sans Bold
  // for the letters and signs Quicksand has not.
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
  static constexpr const char* kFallbackPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // Loaded once; null (with an error logged once) when the file is missing or broken. A
  // missing fallback is logged once and leaves the font without it.
  static std::shared_ptr<Font> Default();
  static std::shared_ptr<Font> Load(const std::string& path);
  // Adds the font at `path` as a fallback; false (logged) when it cannot be read.
  bool AddFallback(const std::string& path);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Metrics at a font size (the em size, in any unit).
  float Ascent(float size) const;
  float Descent(float size) const;  // negative: below the baseline
  float LineHeight(float size) const;
  // Horizontal advance of `next` after `prev` (0: none), kerning included.
  float Advance(uint32_t prev, uint32_t next, float size) const;
  // Width of one line of UTF-8 text.
  float MeasureWidth(std::string_view utf8, float size) const;
  // Whether the font or one of its fallbacks draws this code point (others are shown as '?').
  bool HasGlyph(uint32_t codepoint) const;
  // Whether the font itself, not a fallback, draws it.
  bool HasOwnGlyph(uint32_t codepoint) const;

  struct Glyph {
    UiRect uv;      // in the atlas, 0..1
    Vec2 offset;    // bitmap's top-left from the pen, pixels, y up
    Vec2 size;      // bitmap size in pixels
    bool empty = true;
  };
  // The glyph rasterised at `pixelSize` (already quantised by QuantizePixelSize).
  const Glyph& GlyphAt(uint32_t codepoint, int pixelSize);
  static int QuantizePixelSize(float pixels);
  const UiTexture& Atlas() const { return atlas_; }
  // Counts atlas growths and resets of every font: texture coordinates handed out before
  // a change are stale, so a canvas that sees it change while building builds again.
  static uint64_t AtlasGeneration();

  // Decodes UTF-8; malformed bytes read as U+FFFD.
  static std::vector<uint32_t> Decode(std::string_view utf8);

 private:
  Font() = default;
  struct Face;
  struct Found {
    const Face* face;
    int index;
  };
  // The face that draws `codepoint` and its glyph there: the font's own, else the first
  // fallback's, else the font's '?'.
  Found Find(uint32_t codepoint) const;
  // Reads a TrueType file; null, with the reason logged, when it cannot be used.
  static std::unique_ptr<Face> ReadFace(const std::string& path);
  bool Pack(int w, int h, int& x, int& y);

  std::vector<std::unique_ptr<Face>> faces_;  // the font's own first, then its fallbacks
  UiTexture atlas_{512, 512, UiTexture::Format::Alpha8};
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;  // the font's own, in its units
  float unitsPerEm_ = 1;
};

}  // namespace ff
