/*
 * Runs one colour, or every vertex of a mesh copy, through the same saturation, brightness and
 * tint steps.
 */
#include "render/ColorAdjustment.h"

namespace ff {

Color ColorAdjustment::Apply(Color c) const {
  const float luma = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  // Saturation above 1 pushes channels away from grey, possibly out of range until the final
  // clamp.
  Color g{luma + (c.r - luma) * saturation, luma + (c.g - luma) * saturation, luma + (c.b - luma) * saturation, c.a};
  g = ScaleRgb(g, brightness);
  g = Lerp(g, Color(tint.r * brightness, tint.g * brightness, tint.b * brightness, c.a), tintAmount);
  return Clamp01(g);
}

Mesh ColorAdjustment::Recolored(const Mesh& mesh) const {
  Mesh out = mesh;
  for (Vertex& v : out.vertices) v.color = Apply(v.color);
  ++out.version;
  return out;
}

}  // namespace ff
