#pragma once
#include <optional>
#include <vector>

#include "core/Math.h"
#include "ui/UiDrawList.h"
#include "ui/UiRect.h"

namespace ff {

class UiTexture;

// How a shape is coloured: one colour, or a gradient across `span` (top to bottom, or
// left to right).
struct UiFill {
  enum class Mode { Solid, Vertical, Horizontal };
  Mode mode = Mode::Solid;
  Color from;  // top, or left
  Color to;    // bottom, or right
  UiRect span;

  UiFill() = default;
  UiFill(Color c) : from(c), to(c) {}  // NOLINT: a colour is a solid fill
  static UiFill Vertical(Color top, Color bottom, UiRect span) { return {Mode::Vertical, top, bottom, span}; }
  static UiFill Horizontal(Color left, Color right, UiRect span) { return {Mode::Horizontal, left, right, span}; }
  Color At(Vec2 p) const;

 private:
  UiFill(Mode m, Color a, Color b, UiRect s) : mode(m), from(a), to(b), span(s) {}
};

// Tessellates resolution-independent shapes into a UiDrawList. Shapes are given in local
// units (a UI element's rect space) and mapped to pixels by `Transform`; every edge gets
// a one-pixel anti-aliased fringe, and curves get as many segments as their size on
// screen needs, so shapes stay smooth at any scale.
class UiPainter {
 public:
  explicit UiPainter(UiDrawList& out) : out_(out) {}

  void SetTransform(const Mat4& localToPixels);
  const Mat4& Transform() const { return transform_; }
  // Local units per screen pixel under the current transform.
  float LocalPerPixel() const { return localPerPixel_; }
  // The local point nearest to `p` that lands on a whole screen pixel, when the
  // transform only scales and moves (else `p`): keeps glyph bitmaps sharp.
  Vec2 SnapToPixel(Vec2 p) const;
  // Multiplies every colour drawn (element colour, group alpha, pressed tint).
  void SetTint(Color tint) { tint_ = tint; }
  Color Tint() const { return tint_; }
  // Clips to a local rectangle (fill amounts); nullopt draws everything.
  void SetClip(std::optional<UiRect> clip) { clip_ = clip; }

  // Paths (local units).
  std::vector<Vec2> RoundedRectPath(const UiRect& r, float radius) const;
  std::vector<Vec2> EllipsePath(Vec2 center, Vec2 radii) const;
  std::vector<Vec2> ArcPath(Vec2 center, float radius, float fromDeg, float toDeg) const;

  // A convex polygon; `fringePixels` wider than 1 makes a soft edge (shadows).
  void FillConvex(const std::vector<Vec2>& points, const UiFill& fill, float fringePixels = 1);
  // A line of `width` local units through the points.
  void Stroke(const std::vector<Vec2>& points, bool closed, float width, const UiFill& fill, bool roundCaps = false);

  void FillRect(const UiRect& r, const UiFill& fill) { FillRoundedRect(r, 0, fill); }
  void FillRoundedRect(const UiRect& r, float radius, const UiFill& fill);
  void StrokeRoundedRect(const UiRect& r, float radius, float width, const UiFill& fill);
  void FillCircle(Vec2 c, float radius, const UiFill& fill) { FillConvex(EllipsePath(c, {radius, radius}), fill); }
  void FillEllipse(Vec2 c, Vec2 radii, const UiFill& fill) { FillConvex(EllipsePath(c, radii), fill); }
  void StrokeCircle(Vec2 c, float radius, float width, const UiFill& fill);
  void Line(Vec2 a, Vec2 b, float width, const UiFill& fill, bool roundCaps = true) {
    Stroke({a, b}, false, width, fill, roundCaps);
  }
  // A soft shadow of a rounded rectangle, `blur` local units wide.
  void Shadow(const UiRect& r, float radius, float blur, Color color);
  void PushClip(const UiRect& pixels) { out_.PushClip(pixels); }
  void PopClip() { out_.PopClip(); }
  // Marks where the 3D meshes on these layers in `root`'s subtree are drawn in the 2D order.
  void Meshes(uint32_t layerMask, const Node* root) { out_.AddMeshes(layerMask, root); }
  // A textured quad; `uv` is in texture coordinates (0..1, top-left origin).
  void TexturedQuad(const UiRect& r, const UiRect& uv, const UiTexture* texture, Color color);

 private:
  struct LocalVertex {
    Vec2 p;
    Vec2 uv;
    Vec4 color;
  };
  int Segments(float radiusLocal, float sweepRadians) const;
  Vec4 Shade(Color c, float alpha = 1) const;
  void Emit(const std::vector<LocalVertex>& verts, const std::vector<uint32_t>& tris, const UiTexture* texture);

  UiDrawList& out_;
  Mat4 transform_{1};
  float localPerPixel_ = 1;
  Color tint_;
  std::optional<UiRect> clip_;
};

}  // namespace ff
