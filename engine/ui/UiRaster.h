#pragma once
#include <cstdint>
#include <vector>

#include "core/Math.h"
#include "ui/UiDrawList.h"

namespace ff {

// Draws a UI draw list on the CPU: "over" blending of straight-alpha colours sampled at
// pixel centres, textures nearest, clips honoured (3D mesh commands are passed over). The
// painter's anti-aliased fringes make the edges smooth. For pictures made without a GPU
// (the game's icons at build time) and for tests that read pixels.
class UiRaster {
 public:
  // A picture of `width` x `height` pixels filled with `background` (transparent allowed).
  UiRaster(int width, int height, Color background);

  void Draw(const UiDrawList& list);
  int Width() const { return w_; }
  int Height() const { return h_; }
  // A pixel, counted from the bottom-left as the UI counts, with straight alpha.
  Color At(int x, int yFromBottom) const;
  // The picture as 8-bit RGBA rows from the top, straight alpha (what PNG files hold).
  std::vector<uint8_t> Rgba8() const;

 private:
  void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiDrawCommand& command);

  int w_, h_;
  std::vector<Vec4> premultiplied_;  // rows from the bottom
};

}  // namespace ff
