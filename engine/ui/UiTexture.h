#pragma once
#include <cstdint>
#include <vector>

namespace ff {

// A picture the UI draws from, kept on the CPU: RGBA8, rows from the top. The renderer
// uploads it, and uploads again whenever `Version()` changes (a font atlas grows).
class UiTexture {
 public:
  UiTexture(int width, int height) { Resize(width, height); }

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
    pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    ++version_;
  }

 private:
  static uint64_t NextId() {
    static uint64_t next = 1;
    return next++;
  }
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 0;
  uint64_t id_ = NextId();
};

}  // namespace ff
