/*
 * Draws a UI draw list on the CPU into a floating-point image. Commands run in list order and each
 * triangle is blended over what is already there, so repeated Draw calls accumulate on the same
 * background. Storage is premultiplied with the bottom row first; At converts a pixel back to
 * straight colour, and Rgba8 builds on it to write bytes with the top row first.
 */
#include "ui/UiRaster.h"

#include <algorithm>
#include <cmath>

#include "ui/UiTexture.h"

namespace ff {

// Sizes below 1 become 1, so there is at least one pixel for At to clamp to. The pixel array is
// sized from w_ and h_, which must therefore be declared before it.
UiRaster::UiRaster(int width, int height, Color background)
    : w_(std::max(width, 1)), h_(std::max(height, 1)),
      premultiplied_(static_cast<size_t>(w_) * h_,
                     Vec4(background.r * background.a, background.g * background.a, background.b * background.a,
                          background.a)) {}

void UiRaster::Draw(const UiDrawList& list) {
  for (const UiDrawCommand& c : list.commands) {
    if (c.meshLayerMask) continue;
    for (uint32_t i = c.firstIndex; i + 2 < c.firstIndex + c.indexCount; i += 3)
      Triangle(list.vertices[list.indices[i]], list.vertices[list.indices[i + 1]], list.vertices[list.indices[i + 2]],
               c);
  }
}

void UiRaster::Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiDrawCommand& command) {
  const Vec2 p0 = a.position, p1 = b.position, p2 = c.position;
  // Twice the signed area, positive when counter-clockwise. Slivers are dropped because the
  // weights below divide by it.
  const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
  if (std::abs(area) < 1e-8f) return;
  float xMin = std::min({p0.x, p1.x, p2.x}), xMax = std::max({p0.x, p1.x, p2.x});
  float yMin = std::min({p0.y, p1.y, p2.y}), yMax = std::max({p0.y, p1.y, p2.y});
  if (command.clipped) {
    xMin = std::max(xMin, command.clip.x);
    yMin = std::max(yMin, command.clip.y);
    xMax = std::min(xMax, command.clip.XMax());
    yMax = std::min(yMax, command.clip.YMax());
  }
  // A box wholly outside the image or clip ends up with its start past its end, and the loops do
  // not run.
  const int x0 = std::max(0, static_cast<int>(std::floor(xMin))), x1 = std::min(w_ - 1, static_cast<int>(std::ceil(xMax)));
  const int y0 = std::max(0, static_cast<int>(std::floor(yMin))), y1 = std::min(h_ - 1, static_cast<int>(std::ceil(yMax)));
  const UiTexture* t = command.texture;
  // A pixel centre right on an edge two triangles share belongs to one of them: the two
  // run that edge in opposite directions (counted counter-clockwise), and it goes to the
  // one for which it runs down, or right when level.
  const float sign = area > 0 ? 1.0f : -1.0f;
  auto owns = [sign](Vec2 from, Vec2 to) {
    const Vec2 d = (to - from) * sign;
    return d.y < 0 || (d.y == 0 && d.x > 0);
  };
  // Edge 0 lies opposite p0, and so on, matching e0 to e2 and the weights.
  const bool own0 = owns(p1, p2), own1 = owns(p2, p0), own2 = owns(p0, p1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const Vec2 p(x + 0.5f, y + 0.5f);
      if (command.clipped && !command.clip.Contains(p)) continue;
      // Each edge's function on its own, so an edge two triangles share gives them
      // exactly opposite values.
      const float e0 = ((p1.x - p.x) * (p2.y - p.y) - (p2.x - p.x) * (p1.y - p.y)) * sign;
      const float e1 = ((p2.x - p.x) * (p0.y - p.y) - (p0.x - p.x) * (p2.y - p.y)) * sign;
      const float e2 = ((p0.x - p.x) * (p1.y - p.y) - (p1.x - p.x) * (p0.y - p.y)) * sign;
      if (e0 < 0 || e1 < 0 || e2 < 0 || (e0 == 0 && !own0) || (e1 == 0 && !own1) || (e2 == 0 && !own2)) continue;
      // The second sign cancels the first. For corners (0,0), (4,0), (0,4), the pixel centre (0.5,
      // 0.5) gets 12/16 = 0.75, then 0.125, and the remainder 0.125, so the weights sum to one.
      const float w0 = e0 * sign / area, w1 = e1 * sign / area, w2 = 1 - w0 - w1;
      Vec4 s = a.color * w0 + b.color * w1 + c.color * w2;
      if (t) {
        const Vec2 uv = a.uv * w0 + b.uv * w1 + c.uv * w2;
        // Takes the nearest texel without filtering. The clamp matters at uv 1, which in a 64-wide
        // texture would give column 64 instead of 63.
        s *= t->Texel(std::clamp(static_cast<int>(uv.x * t->Width()), 0, t->Width() - 1),
                      std::clamp(static_cast<int>(uv.y * t->Height()), 0, t->Height() - 1));
      }
      Vec4& d = premultiplied_[static_cast<size_t>(y) * w_ + x];
      // The source is straight, so it is multiplied by its alpha here: half-transparent white over
      // opaque black gives 0.5 grey with alpha 1.
      d = Vec4(Vec3(s) * s.w, s.w) + d * (1 - s.w);
    }
}

Color UiRaster::At(int x, int yFromBottom) const {
  const Vec4 d = premultiplied_[static_cast<size_t>(std::clamp(yFromBottom, 0, h_ - 1)) * w_ + std::clamp(x, 0, w_ - 1)];
  // A fully transparent pixel has no colour to recover, and dividing by its alpha would fail.
  if (d.w <= 0) return {0, 0, 0, 0};
  return {d.x / d.w, d.y / d.w, d.z / d.w, d.w};
}

std::vector<uint8_t> UiRaster::Rgba8() const {
  std::vector<uint8_t> out(static_cast<size_t>(w_) * h_ * 4);
  auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      // Flips the rows: in an image 10 high, output row 0 reads row 9 from the bottom.
      const Color c = At(x, h_ - 1 - y);
      uint8_t* o = &out[(static_cast<size_t>(y) * w_ + x) * 4];
      o[0] = byte(c.r);
      o[1] = byte(c.g);
      o[2] = byte(c.b);
      o[3] = byte(c.a);
    }
  return out;
}

}  // namespace ff
