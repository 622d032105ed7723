#pragma once

namespace ff {

// The screen the game draws to: size in pixels and dots per inch. The app refreshes it
// from the platform every frame; tests may set it directly.
class Screen {
 public:
  static int Width() { return width_; }
  static int Height() { return height_; }
  static float Dpi() { return dpi_; }
  static void Set(int width, int height, float dpi) {
    width_ = width;
    height_ = height;
    dpi_ = dpi;
  }

 private:
  static inline int width_ = 1080;
  static inline int height_ = 1920;
  static inline float dpi_ = 440;
};

}  // namespace ff
