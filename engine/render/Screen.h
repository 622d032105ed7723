#pragma once
#include <algorithm>
#include <cmath>

namespace ff {

// Margins of a surface the game keeps clear (a phone's notch, its rounded corners, the
// home indicator), in pixels.
struct Insets {
  int left = 0, right = 0, top = 0, bottom = 0;
  friend bool operator==(const Insets&, const Insets&) = default;
};

// A rectangle of a surface in pixels, origin bottom-left.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The screen the game draws to. The surface is the whole drawable (a window, a page's
// canvas); the game's screen is the part of it the game lays out in, draws to and reads
// the pointer in: the surface less its safe insets, and where that is wider than the
// game's widest shape (MaxAspect, width / height), a centred column of that shape.
// The rest of the surface shows the backdrop. Width, Height and every position the game
// sees are the game's screen's, origin at its bottom-left corner. The app refreshes it
// from the platform every frame; tests may set it directly.
class Screen {
 public:
  static int Width() { return view_.width; }
  static int Height() { return view_.height; }
  static float Dpi() { return dpi_; }
  static int SurfaceWidth() { return surfaceWidth_; }
  static int SurfaceHeight() { return surfaceHeight_; }
  // Where the game's screen lies on the surface.
  static ScreenRect View() { return view_; }

  // The whole surface is the game's screen.
  static void Set(int width, int height, float dpi) { SetSurface(width, height, dpi, {}, 0); }
  // A surface, its safe insets and the widest shape the game takes (0: any).
  static void SetSurface(int width, int height, float dpi, Insets safe, float maxAspect) {
    surfaceWidth_ = width;
    surfaceHeight_ = height;
    dpi_ = dpi;
    view_ = Fit(width, height, safe, maxAspect);
  }

  // The rule alone. Insets that leave nothing of the surface are ignored.
  static ScreenRect Fit(int width, int height, Insets safe, float maxAspect) {
    ScreenRect r{std::max(safe.left, 0), std::max(safe.bottom, 0), width - std::max(safe.left, 0) - std::max(safe.right, 0),
                 height - std::max(safe.top, 0) - std::max(safe.bottom, 0)};
    if (r.width <= 0 || r.height <= 0) r = {0, 0, width, height};
    if (maxAspect > 0 && r.height > 0 && r.width > r.height * maxAspect) {
      const int column = std::max(1, static_cast<int>(std::lround(r.height * maxAspect)));
      r.x += (r.width - column) / 2;
      r.width = column;
    }
    return r;
  }

 private:
  static inline int surfaceWidth_ = 1080;
  static inline int surfaceHeight_ = 1920;
  static inline float dpi_ = 440;
  static inline ScreenRect view_{0, 0, 1080, 1920};
};

}  // namespace ff
