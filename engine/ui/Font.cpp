/*
 * Loads TrueType faces, measures text and rasterises glyphs on demand into one atlas shared by a
 * font and its fallbacks. Find picks the face for a code point, and both Advance and GlyphAt go
 * through it, so measured and drawn glyphs agree. GlyphAt caches by character and pixel size and
 * asks Pack for room; when there is none it enlarges or empties the atlas and raises the
 * generation counter, telling callers that earlier texture coordinates are stale.
 */
#include "ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Files.h"
#include "core/Log.h"

// stb_truetype from the system's stb package, compiled here with file-local linkage.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace ff {

namespace {
uint64_t gAtlasGeneration = 0;
}

uint64_t Font::AtlasGeneration() { return gAtlasGeneration; }

struct Font::Face {
  // The font info points into these bytes, so they must stay unchanged for as long as the face is
  // used.
  std::vector<uint8_t> data;
  stbtt_fontinfo info;
  float unitsPerEm = 1;
};

namespace {

// The Debian package a font of ours comes from, for the message when it is missing.
const char* InstallHint(const std::string& path) {
  if (path == Font::kDefaultPath) return " (install fonts-quicksand)";
  if (path == Font::kFallbackPath) return " (install fonts-dejavu-core)";
  return "";
}

}  // namespace

// Defined here because destroying the face pointers needs the complete Face type.
Font::~Font() = default;

std::shared_ptr<Font> Font::Default() {
  static std::shared_ptr<Font> font = [] {
    std::shared_ptr<Font> f = Load(kDefaultPath);
    if (f) f->AddFallback(kFallbackPath);
    return f;
  }();
  return font;
}

std::unique_ptr<Font::Face> Font::ReadFace(const std::string& path) {
  const std::optional<std::string> bytes = ReadFile(path);
  if (!bytes) {
    Log::Error("font {} cannot be read{}", path, InstallHint(path));
    return nullptr;
  }
  auto face = std::make_unique<Face>();
  face->data.assign(bytes->begin(), bytes->end());
  // Index 0 takes the first font of a collection. Empty data gets -1 so that the parser never
  // reads it.
  const int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
    Log::Error("font {} is not a TrueType font", path);
    return nullptr;
  }
  // The scale for a one-pixel em is one over the em's units, so a scale of 0.001 gives back 1000.
  face->unitsPerEm = 1.0f / stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
  return face;
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
  std::unique_ptr<Face> face = ReadFace(path);
  if (!face) return nullptr;
  // The constructor is private, so make_shared could not call it.
  std::shared_ptr<Font> f(new Font());
  stbtt_GetFontVMetrics(&face->info, &f->ascent_, &f->descent_, &f->lineGap_);
  f->unitsPerEm_ = face->unitsPerEm;
  f->faces_.push_back(std::move(face));
  return f;
}

bool Font::AddFallback(const std::string& path) {
  std::unique_ptr<Face> face = ReadFace(path);
  if (!face) return false;
  faces_.push_back(std::move(face));
  return true;
}

float Font::Ascent(float size) const { return ascent_ * size / unitsPerEm_; }
float Font::Descent(float size) const { return descent_ * size / unitsPerEm_; }
// Descent is negative, so subtracting it adds height: 1000, -250 and no gap in a 1000-unit em give
// 50 at size 40.
float Font::LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size / unitsPerEm_; }

// Glyph index 0 means a face lacks the character. Load puts in the first face before handing out a
// font, so front() exists.
Font::Found Font::Find(uint32_t cp) const {
  for (const auto& face : faces_)
    if (const int g = stbtt_FindGlyphIndex(&face->info, static_cast<int>(cp))) return {face.get(), g};
  return {faces_.front().get(), stbtt_FindGlyphIndex(&faces_.front()->info, '?')};
}

bool Font::HasGlyph(uint32_t cp) const {
  for (const auto& face : faces_)
    if (stbtt_FindGlyphIndex(&face->info, static_cast<int>(cp)) != 0) return true;
  return false;
}

bool Font::HasOwnGlyph(uint32_t cp) const { return stbtt_FindGlyphIndex(&faces_.front()->info, static_cast<int>(cp)) != 0; }

float Font::Advance(uint32_t prev, uint32_t next, float size) const {
  const Found g = Find(next);
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&g.face->info, g.index, &adv, &lsb);
  int kern = 0;
  // Kerning pairs are a face's own: none across a change of face.
  if (prev)
    if (const Found p = Find(prev); p.face == g.face) kern = stbtt_GetGlyphKernAdvance(&g.face->info, p.index, g.index);
  // Advance and kerning are both in the face's own units, which can differ between faces, hence
  // the division by that face's em.
  return (adv + kern) * size / g.face->unitsPerEm;
}

float Font::MeasureWidth(std::string_view utf8, float size) const {
  float w = 0;
  uint32_t prev = 0;
  for (uint32_t cp : Decode(utf8)) {
    w += Advance(prev, cp, size);
    prev = cp;
  }
  return w;
}

// Rounds sizes above 32 to the nearest power of 1.06 times 32: 50 and 52 both become 51 and share
// one set of glyphs.
int Font::QuantizePixelSize(float px) {
  int p = std::max(1, static_cast<int>(std::lround(px)));
  // Big sizes in steps of about 6 %: scaling a glyph that little stays sharp, and an
  // animated scale does not fill the atlas with every size in between.
  if (p > 32) p = static_cast<int>(std::lround(32 * std::pow(1.06, std::round(std::log(p / 32.0) / std::log(1.06)))));
  return std::min(p, 512);
}

// Fills the atlas in rows, each as tall as its tallest glyph, with a one-pixel gap so neighbours
// do not bleed together. After a glyph 20 wide at x = 1, the next starts at 22. False means the
// atlas has no room and GlyphAt must make some.
bool Font::Pack(int w, int h, int& x, int& y) {
  const int W = atlas_.Width(), H = atlas_.Height();
  if (w + 2 > W) return false;
  if (shelfX_ + w + 1 > W) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 1;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > H) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

const Font::Glyph& Font::GlyphAt(uint32_t cp, int px) {
  // Pixel size in the high 32 bits and code point in the low ones, so no two pairs share a key.
  const uint64_t key = (static_cast<uint64_t>(px) << 32) | cp;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  Glyph g;
  const Found found = Find(cp);
  const stbtt_fontinfo& info = found.face->info;
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px));
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(&info, found.index, scale, scale, &x0, &y0, &x1, &y1);
  const int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0) {
    int ax, ay;
    while (!Pack(w, h, ax, ay)) {
      ++gAtlasGeneration;
      if (atlas_.Width() >= 4096) {
        // Full at the largest size: start over (glyphs are re-made as they are drawn).
        glyphs_.clear();
        shelfX_ = shelfY_ = 1;
        shelfH_ = 0;
        atlas_.Resize(atlas_.Width(), atlas_.Height());
        continue;
      }
      // Double the atlas keeping what is packed: the old image becomes the top-left part.
      const int oldW = atlas_.Width(), oldH = atlas_.Height();
      // Copied out first because rows move when the width doubles: row 3 starts at byte 1536 in a
      // 512-wide image but at 3072 in a 1024-wide one.
      std::vector<uint8_t> old = atlas_.Pixels();
      atlas_.Resize(oldW * 2, oldH * 2);
      auto& px2 = atlas_.MutablePixels();
      for (int row = 0; row < oldH; ++row)
        std::memcpy(&px2[static_cast<size_t>(row) * oldW * 2], &old[static_cast<size_t>(row) * oldW], oldW);
      // Pixels keep their place while the atlas doubles, so coordinates halve: pixel 256 was 0.5
      // of 512 and is 0.25 of 1024.
      for (auto& [k, gl] : glyphs_) {
        gl.uv.x *= 0.5f;
        gl.uv.y *= 0.5f;
        gl.uv.width *= 0.5f;
        gl.uv.height *= 0.5f;
      }
      // New glyphs go below the old area's shelves.
      shelfY_ += shelfH_ + 1;
      shelfX_ = 1;
      shelfH_ = 0;
    }
    std::vector<uint8_t> bitmap(static_cast<size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&info, bitmap.data(), w, h, w, scale, scale, found.index);
    auto& pix = atlas_.MutablePixels();
    const int W = atlas_.Width();
    for (int row = 0; row < h; ++row)
      std::memcpy(&pix[static_cast<size_t>(ay + row) * W + ax], &bitmap[static_cast<size_t>(row) * w], w);
    // Read after packing, since the loop above may have changed the atlas size.
    const float iw = 1.0f / atlas_.Width(), ih = 1.0f / atlas_.Height();
    g.uv = {ax * iw, ay * ih, w * iw, h * ih};
    // The rasteriser's y runs downwards, so a top edge at -20 becomes 20 above the baseline.
    g.offset = {static_cast<float>(x0), static_cast<float>(-y0)};
    g.size = {static_cast<float>(w), static_cast<float>(h)};
    g.empty = false;
  }
  // Glyphs without pixels, such as a space, are cached too and stay marked empty. The returned
  // reference survives later insertions but not the clearing done when a full atlas starts over.
  return glyphs_.emplace(key, g).first->second;
}

std::vector<uint32_t> Font::Decode(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the sequence length; 0 marks a stray continuation or invalid
    // byte. For C3 A9 the length is 2, and the bits 3 and 0x29 combine to 0xE9.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips just the lead byte, so a valid character after it is kept: C3 41 reads as U+FFFD and
      // then "A".
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

}  // namespace ff
