/*
 * Paints the app icon in layers from back to front: tile, plate shadow, plate and the shared food
 * icon. Rgba records them in a draw list and rasterises that onto a transparent square, so its
 * pixels come from the same Draw.
 */
#include "presentation/icons/AppIcon.h"

#include "presentation/icons/Icons.h"
#include "ui/UiDrawList.h"
#include "ui/UiPainter.h"
#include "ui/UiRaster.h"
#include "ui/UiTheme.h"

void AppIcon::Draw(ff::UiPainter& p, float size, Shape shape) {
  using ff::UiTheme;
  const bool maskable = shape == Shape::Maskable;
  // A launcher's own mask keeps the middle 80 % of a maskable icon.
  const float margin = maskable ? 0 : size * 0.04f;
  const ff::UiRect tile{margin, margin, size - 2 * margin, size - 2 * margin};
  if (!maskable) p.Shadow(tile, size * 0.2f, size * 0.03f, UiTheme::kShadow);
  p.FillRoundedRect(tile, maskable ? 0 : size * 0.2f,
                    ff::UiFill::Vertical(ff::Color::Hex(0xF47A5C), UiTheme::kTomatoDark, tile));
  const float art = maskable ? 0.62f : 0.76f;
  const ff::Vec2 c(size * 0.5f);
  // At size 100 the plate's radius is 38, or 31 when maskable, which fits the radius of 40 that
  // the mask leaves.
  const float plate = size * art * 0.5f;
  p.FillCircle(c - ff::Vec2(0, size * 0.012f), plate, ff::Color(0.35f, 0.1f, 0.05f, 0.3f));
  p.FillCircle(c, plate, ff::UiFill::Vertical(UiTheme::kCream, UiTheme::kCreamDark, {c.x - plate, c.y - plate, 2 * plate, 2 * plate}));
  // The burger's square has its corners within 0.95 of the plate's radius, so it stays inside the
  // rim.
  const float burger = plate * 1.3f;
  ff::Icons::Draw(p, ff::IconKind::Food, {c.x - burger / 2, c.y - burger / 2 + size * 0.01f, burger, burger});
}

std::vector<uint8_t> AppIcon::Rgba(int size, Shape shape) {
  ff::UiDrawList list;
  ff::UiPainter painter(list);
  Draw(painter, static_cast<float>(size), shape);
  ff::UiRaster raster(size, size, ff::Color(0, 0, 0, 0));
  raster.Draw(list);
  return raster.Rgba8();
}
