#pragma once
#include <cstdint>
#include <vector>

#include "core/Math.h"

namespace ff {

// A picture the UI draws from, kept on the CPU, rows from the top: RGBA8, or one byte of
// coverage a texel (white with that alpha: glyph atlases). The renderer uploads it, and
// uploads again whenever `Version()` changes (a font atlas grows).
class UiTexture {
 public:
  enum class Format { Rgba8, Alpha8 };

  UiTexture(int width, int height, Format format = Format::Rgba8) : format_(format) { Resize(width, height); }

  Format PixelFormat() const { return format_; }
  int BytesPerTexel() const { return format_ == Format::Rgba8 ? 4 : 1; }
  // The texel at (x, y from the top) as RGBA 0..1.
  Vec4 Texel(int x, int y) const {
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * BytesPerTexel()];
    if (format_ == Format::Alpha8) return {1, 1, 1, p[0] / 255.0f};
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  std::vector<uint8_t>& MutablePixels() {
    ++version_;
    return pixels_;
  }
  uint64_t Version() const { return version_; }
  // Unique for the texture's lifetime, so the renderer can key its GL textures by it.
  uint64_t Id() const { return id_; }

  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * height * BytesPerTexel(), 0);
    ++version_;
  }

 private:
  static uint64_t NextId() {
    static uint64_t next = 1;
    return next++;
  }
  Format format_;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 0;
  uint64_t id_ = NextId();
};

}  // namespace ff
