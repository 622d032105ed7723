/*
 * Paints an image in layers, back to front: shadow, then the shape, icon or texture, then the
 * outline. A partial fill is done by clipping all of these rather than by resizing the shape, so
 * corners and gradients keep their full-size geometry.
 */
#include "ui/Image.h"

#include <algorithm>

#include "ui/RectTransform.h"
#include "ui/UiPainter.h"

namespace ff {

float Image::FillEdge() const {
  const UiRect r = Rect() ? Rect()->Rect() : UiRect{};
  return r.x + r.width * fill_;
}

void Image::Paint(UiPainter& p) {
  if (fill_ <= 0) return;
  const UiRect r = Rect()->Rect();
  if (fill_ < 1) {
    constexpr float kFar = 1e5f;
    // Only the right side really cuts: with x -50, width 200 and fill 0.25 the clip ends at x 0.
    // The other sides lie far out so that shadows are not trimmed there.
    p.SetClip(UiRect{r.x - kFar, r.y - kFar, r.width * fill_ + kFar, r.height + 2 * kFar});
  }
  const float radius = shape_ == ImageShape::Circle ? std::min(r.width, r.height) * 0.5f
                       : shape_ == ImageShape::RoundedRect ? radius_
                                                           : 0.0f;
  const bool isShape = shape_ == ImageShape::Rect || shape_ == ImageShape::RoundedRect || shape_ == ImageShape::Circle;
  if (shadowColor_.a > 0 && isShape) p.Shadow(r.Offset(shadowOffset_), radius, shadowBlur_, shadowColor_);

  // White, because the painter's tint already carries the image's colour.
  UiFill fill(Color(1, 1, 1, 1));
  if (gradient_ == 1) fill = UiFill::Vertical(gradientA_, gradientB_, r);
  if (gradient_ == 2) fill = UiFill::Horizontal(gradientA_, gradientB_, r);

  switch (shape_) {
    case ImageShape::Rect:
    case ImageShape::RoundedRect:
      p.FillRoundedRect(r, radius, fill);
      break;
    case ImageShape::Circle:
      p.FillEllipse(r.Center(), r.Size() * 0.5f, fill);
      break;
    case ImageShape::Icon: {
      // Icons keep their square proportions inside the rectangle.
      const float s = std::min(r.width, r.height);
      const Vec2 c = r.Center();
      if (icon_) icon_(p, {c.x - s * 0.5f, c.y - s * 0.5f, s, s});
      break;
    }
    case ImageShape::Sprite:
      if (sprite_) p.TexturedQuad(r, spriteUv_, sprite_, Color(1, 1, 1, 1));
      break;
  }
  if (outlineWidth_ > 0 && outlineColor_.a > 0 && isShape) {
    // The radius is pulled in by half the stroke to keep the ring inside the shape: width 100 and
    // outline 4 give radius 48.
    if (shape_ == ImageShape::Circle && r.width == r.height)
      p.StrokeCircle(r.Center(), r.width * 0.5f - outlineWidth_ * 0.5f, outlineWidth_, outlineColor_);
    else
      p.StrokeRoundedRect(r, radius, outlineWidth_, outlineColor_);
  }
  // Lifts the fill's clip so it does not cut what this painter draws next.
  p.SetClip(std::nullopt);
}

}  // namespace ff
