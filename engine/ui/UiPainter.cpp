/*
 * Turns shapes in local units into triangles on the draw list. The path builders sample outlines,
 * FillConvex and Stroke lay rows of vertices along them with transparent outer edges, and Emit
 * cuts the result to the local clip, maps it to pixels and appends it. Segment counts and fringe
 * widths come from the current scale, so the transform has to be set before a path is built, not
 * just before it is drawn. Transform, tint and clip are state that holds for later calls until
 * replaced.
 */
#include "ui/UiPainter.h"

#include <algorithm>
#include <cmath>

namespace ff {
namespace {

constexpr float kPi = 3.14159265358979f;

// A quarter turn clockwise: (1, 0) becomes (0, -1). With y up this points to the right of travel,
// which is the outside of a counter-clockwise path.
Vec2 Perp(Vec2 d) { return {d.y, -d.x}; }

// Shoelace sum, positive for counter-clockwise paths: the unit square from (0,0) via (1,0) and
// (1,1) gives +1. FillConvex needs the sign to know which way is out.
float SignedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2 u = p[i], v = p[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

// Unit outward normals at each vertex of a closed path, scaled as a miter so offset
// edges stay parallel; clamped so sharp corners do not spike.
std::vector<Vec2> Miters(const std::vector<Vec2>& p, bool closed, float outwardSign) {
  const size_t n = p.size();
  std::vector<Vec2> m(n);
  // A near-zero edge has no direction, so it yields a zero normal as a marker, which the loop
  // below replaces with that of the neighbouring edge.
  auto edgeNormal = [&](size_t a, size_t b) {
    Vec2 d = p[b] - p[a];
    const float len = glm::length(d);
    return len > 1e-6f ? Perp(d / len) * outwardSign : Vec2(0);
  };
  for (size_t i = 0; i < n; ++i) {
    Vec2 n0, n1;
    if (closed) {
      n0 = edgeNormal((i + n - 1) % n, i);
      n1 = edgeNormal(i, (i + 1) % n);
    } else {
      n0 = i > 0 ? edgeNormal(i - 1, i) : edgeNormal(i, i + 1);
      n1 = i + 1 < n ? edgeNormal(i, i + 1) : n0;
    }
    if (n0 == Vec2(0)) n0 = n1;
    if (n1 == Vec2(0)) n1 = n0;
    Vec2 s = n0 + n1;
    const float len = glm::length(s);
    // The path doubles straight back, so the two normals cancel and their sum cannot be
    // normalised; one edge's normal stands in.
    if (len < 1e-6f) {
      m[i] = n1;
      continue;
    }
    s /= len;
    // The dot product is the cosine of half the turn. At a right angle it is 0.707, so the miter
    // is 1.414 long and both offset edges keep their distance. The floor of 0.25 limits the length
    // to 4.
    const float d = std::max(glm::dot(s, n1), 0.25f);
    m[i] = s / d;
  }
  return m;
}

// Drops points that (nearly) repeat the previous one: corner arcs that meet leave
// near-duplicates whose tiny edges would point anywhere.
std::vector<Vec2> Dedupe(const std::vector<Vec2>& in, float eps, bool closed) {
  // Each point is compared with the last one kept, not the last one read, so a run of tiny steps
  // still yields a point once it has moved beyond eps. A closed path also trims its tail against
  // its front, because those two form an edge as well.
  std::vector<Vec2> out;
  out.reserve(in.size());
  for (Vec2 p : in)
    if (out.empty() || glm::distance(out.back(), p) > eps) out.push_back(p);
  while (closed && out.size() > 1 && glm::distance(out.front(), out.back()) <= eps) out.pop_back();
  return out;
}

}  // namespace

Color UiFill::At(Vec2 p) const {
  switch (mode) {
    case Mode::Solid: return from;
    case Mode::Vertical: {
      // Measured down from the top edge: with a span from y 0 to 10, a point at 7.5 gives t =
      // 0.25. Points outside the span take the nearest end colour, and a span without height gives
      // `from` instead of dividing by zero.
      const float t = span.height > 0 ? std::clamp((span.YMax() - p.y) / span.height, 0.0f, 1.0f) : 0.0f;
      return Lerp(from, to, t);
    }
    case Mode::Horizontal: {
      const float t = span.width > 0 ? std::clamp((p.x - span.x) / span.width, 0.0f, 1.0f) : 0.0f;
      return Lerp(from, to, t);
    }
  }
  return from;
}

void UiPainter::SetTransform(const Mat4& m) {
  transform_ = m;
  // The first two columns are the images of the local axes, so their lengths are pixels per unit,
  // rotated or not. Uneven scales are merged by geometric mean: 2 and 8 give 4, hence 0.25 local
  // units per pixel. The floor keeps a collapsed transform from dividing by zero.
  const float sx = glm::length(Vec2(m[0][0], m[0][1]));
  const float sy = glm::length(Vec2(m[1][0], m[1][1]));
  const float s = std::sqrt(std::max(sx * sy, 1e-12f));
  localPerPixel_ = 1.0f / s;
}

Vec2 UiPainter::SnapToPixel(Vec2 p) const {
  const Mat4& m = transform_;
  // Rotation or shear mixes the axes, so they cannot be rounded separately, and a zero scale could
  // not be inverted below.
  if (m[0][1] != 0 || m[1][0] != 0 || m[0][0] == 0 || m[1][1] == 0) return p;
  const Vec2 px(m[0][0] * p.x + m[3][0], m[1][1] * p.y + m[3][1]);
  const Vec2 snapped = glm::round(px);
  // Back through the inverse: with scale 2 and offset 1, x = 3.2 lies at pixel 7.4, rounds to 7
  // and returns as 3.
  return {(snapped.x - m[3][0]) / m[0][0], (snapped.y - m[3][1]) / m[1][1]};
}

// Colours are straight, so `alpha` touches only the fourth component. A fringe vertex with alpha 0
// keeps its red, green and blue, and the edge fades without darkening.
Vec4 UiPainter::Shade(Color c, float alpha) const {
  return {c.r * tint_.r, c.g * tint_.g, c.b * tint_.b, c.a * tint_.a * alpha};
}

int UiPainter::Segments(float radiusLocal, float sweep) const {
  const float rPx = std::abs(radiusLocal) / localPerPixel_;
  if (rPx < 0.5f) return 1;
  // Keep the chord within a quarter pixel of the true curve.
  const float step = 2.0f * std::acos(std::max(1.0f - 0.25f / rPx, -1.0f));
  // At a radius of 50 pixels the step is about 0.2 radians, so a full circle takes 32 segments and
  // a quarter 8. The cap of 128 takes precedence over the quarter-pixel tolerance on very large
  // curves.
  return std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / std::max(step, 1e-3f))), 2, 128);
}

std::vector<Vec2> UiPainter::RoundedRectPath(const UiRect& r, float radius) const {
  // Beyond half the shorter side, opposite corner arcs would overlap and the outline would no
  // longer be convex, as FillConvex needs.
  radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
  if (radius <= 0) return {{r.x, r.y}, {r.XMax(), r.y}, {r.XMax(), r.YMax()}, {r.x, r.YMax()}};
  std::vector<Vec2> out;
  const int seg = Segments(radius, kPi * 0.5f);
  const Vec2 centers[4] = {{r.XMax() - radius, r.y + radius},
                           {r.XMax() - radius, r.YMax() - radius},
                           {r.x + radius, r.YMax() - radius},
                           {r.x + radius, r.y + radius}};
  // Start angles match the centres, from the bottom-right corner counter-clockwise. Straight sides
  // arise from joining one arc's last point to the next arc's first; where the radius uses up a
  // side, those two coincide and Dedupe drops one.
  const float starts[4] = {-90, 0, 90, 180};
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= seg; ++i) {
      const float a = (starts[c] + 90.0f * i / seg) * kDeg2Rad;
      out.push_back(centers[c] + Vec2(std::cos(a), std::sin(a)) * radius);
    }
  return out;
}

std::vector<Vec2> UiPainter::EllipsePath(Vec2 c, Vec2 radii) const {
  // The larger radius sets the count for both axes. The loop stops short of the full turn, because
  // closing the path is left to the caller and a repeated first point would add an empty edge.
  const int seg = std::max(8, Segments(std::max(radii.x, radii.y), 2 * kPi));
  std::vector<Vec2> out;
  out.reserve(seg);
  for (int i = 0; i < seg; ++i) {
    const float a = 2 * kPi * i / seg;
    out.push_back(c + Vec2(std::cos(a) * radii.x, std::sin(a) * radii.y));
  }
  return out;
}

std::vector<Vec2> UiPainter::ArcPath(Vec2 c, float radius, float fromDeg, float toDeg) const {
  const float sweep = (toDeg - fromDeg) * kDeg2Rad;
  const int seg = Segments(radius, sweep);
  std::vector<Vec2> out;
  // Both ends are included, giving seg + 1 points. A `toDeg` below `fromDeg` makes the sweep
  // negative and runs the arc clockwise.
  for (int i = 0; i <= seg; ++i) {
    const float a = fromDeg * kDeg2Rad + sweep * i / seg;
    out.push_back(c + Vec2(std::cos(a), std::sin(a)) * radius);
  }
  return out;
}

void UiPainter::FillConvex(const std::vector<Vec2>& input, const UiFill& fill, float fringePixels) {
  const std::vector<Vec2> pts = Dedupe(input, localPerPixel_ * 0.01f, true);
  const size_t n = pts.size();
  if (n < 3) return;
  const float area = SignedArea(pts);
  if (std::abs(area) < 1e-9f) return;
  const float sign = area > 0 ? 1.0f : -1.0f;  // counter-clockwise: outward is to the right
  const std::vector<Vec2> m = Miters(pts, true, sign);
  // The fringe straddles the outline, half inside and half outside, so the true edge sits where
  // the fade is at half strength.
  float half = fringePixels * localPerPixel_ * 0.5f;
  // A soft edge wider than the shape would turn the inner ring inside out.
  if (fringePixels > 1) {
    Vec2 mn = pts[0], mx = pts[0];
    for (Vec2 p : pts) mn = glm::min(mn, p), mx = glm::max(mx, p);
    half = std::min(half, std::min(mx.x - mn.x, mx.y - mn.y) * 0.45f);
  }
  std::vector<LocalVertex> v;
  v.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    const Color c = fill.At(pts[i]);
    // Point i becomes vertex 2i on the inner ring at full alpha and 2i + 1 on the outer ring at
    // zero; the index loops below depend on this pairing.
    v.push_back({pts[i] - m[i] * half, {0, 0}, Shade(c)});
    v.push_back({pts[i] + m[i] * half, {0, 0}, Shade(c, 0)});
  }
  std::vector<uint32_t> t;
  t.reserve((n - 2) * 3 + n * 6);
  // A fan from the first inner vertex fills the interior, which covers the shape correctly only if
  // it is convex.
  for (uint32_t i = 1; i + 1 < n; ++i) t.insert(t.end(), {0, 2 * i, 2 * (i + 1)});
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t j = (i + 1) % n;
    t.insert(t.end(), {2 * i, 2 * i + 1, 2 * j + 1, 2 * i, 2 * j + 1, 2 * j});
  }
  Emit(v, t, nullptr);
}

void UiPainter::Stroke(const std::vector<Vec2>& input, bool closed, float width, const UiFill& fill, bool roundCaps) {
  const std::vector<Vec2> pts = Dedupe(input, localPerPixel_ * 0.01f, closed);
  const size_t n = pts.size();
  if (n < 2 || width <= 0) return;
  // Offsets are used on both sides of the line, so the winding does not matter and the sign can be
  // fixed.
  const std::vector<Vec2> m = Miters(pts, closed, 1.0f);
  const float f = localPerPixel_;
  // Lines thinner than a pixel fade instead of thinning.
  const float core = std::max(width * 0.5f - f * 0.5f, 0.0f);
  // Half opacity falls at half the width: a 4-pixel line is solid to 1.5 and gone at 2.5. A
  // half-pixel line has no solid core, fades out over one pixel each side and peaks at alpha 0.5.
  const float outer = core + f;
  const float alpha = std::min(width / f, 1.0f);
  std::vector<LocalVertex> v;
  v.reserve(4 * n);
  for (size_t i = 0; i < n; ++i) {
    const Vec4 c = Shade(fill.At(pts[i]), alpha), c0 = Shade(fill.At(pts[i]), 0);
    Vec2 p = pts[i];
    if (!closed && !roundCaps) {
      // Butt ends get a fringe along the line too.
      if (i == 0) p -= glm::normalize(pts[1] - pts[0]) * (f * 0.5f);
      if (i == n - 1) p += glm::normalize(pts[n - 1] - pts[n - 2]) * (f * 0.5f);
    }
    // Four vertices per point run across the line, outer, core, core, outer, which makes three
    // bands per segment: fade, solid, fade.
    v.push_back({p + m[i] * outer, {}, c0});
    v.push_back({p + m[i] * core, {}, c});
    v.push_back({p - m[i] * core, {}, c});
    v.push_back({p - m[i] * outer, {}, c0});
  }
  std::vector<uint32_t> t;
  const size_t segs = closed ? n : n - 1;
  for (uint32_t i = 0; i < segs; ++i) {
    const uint32_t a = 4 * i, b = 4 * static_cast<uint32_t>((i + 1) % n);
    for (uint32_t k = 0; k < 3; ++k) t.insert(t.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
  }
  Emit(v, t, nullptr);
  if (roundCaps && !closed) {
    FillCircle(pts.front(), width * 0.5f, fill);
    FillCircle(pts.back(), width * 0.5f, fill);
  }
}

void UiPainter::FillRoundedRect(const UiRect& r, float radius, const UiFill& fill) {
  if (r.width <= 0 || r.height <= 0) return;
  FillConvex(RoundedRectPath(r, radius), fill);
}

void UiPainter::StrokeRoundedRect(const UiRect& r, float radius, float width, const UiFill& fill) {
  // The line lies inside the rectangle, as a border does.
  const UiRect in = r.Inset(width * 0.5f);
  if (in.width <= 0 || in.height <= 0) return;
  // The radius shrinks with the inset so the border's outer edge keeps the requested one: radius
  // 10 and width 2 put the centre line at 9.
  Stroke(RoundedRectPath(in, std::max(radius - width * 0.5f, 0.0f)), true, width, fill);
}

void UiPainter::StrokeCircle(Vec2 c, float radius, float width, const UiFill& fill) {
  // The line is centred on the radius, so unlike the rounded rectangle's border it reaches half
  // its width outside.
  Stroke(EllipsePath(c, {radius, radius}), true, width, fill);
}

void UiPainter::Shadow(const UiRect& r, float radius, float blur, Color color) {
  if (r.width <= 0 || r.height <= 0) return;
  // The blur is converted to pixels because FillConvex scales the fringe back to local units. It
  // is centred on the outline, so about half of it spreads outwards.
  FillConvex(RoundedRectPath(r, radius), color, std::max(blur / localPerPixel_, 1.0f));
}

void UiPainter::TexturedQuad(const UiRect& r, const UiRect& uv, const UiTexture* texture, Color color) {
  const Vec4 c = Shade(color);
  // uv y grows downwards in the texture while local y grows upwards.
  std::vector<LocalVertex> v = {{{r.x, r.y}, {uv.x, uv.YMax()}, c},
                                {{r.XMax(), r.y}, {uv.XMax(), uv.YMax()}, c},
                                {{r.XMax(), r.YMax()}, {uv.XMax(), uv.y}, c},
                                {{r.x, r.YMax()}, {uv.x, uv.y}, c}};
  Emit(v, {0, 1, 2, 0, 2, 3}, texture);
}

void UiPainter::Emit(const std::vector<LocalVertex>& verts, const std::vector<uint32_t>& tris, const UiTexture* texture) {
  auto toPixels = [&](const LocalVertex& lv) {
    const Vec4 p = transform_ * Vec4(lv.p, 0, 1);
    return UiVertex{{p.x, p.y}, lv.uv, lv.color};
  };
  // The run has to be chosen before any triangle is added, since AddTriangle carries on with the
  // texture of the last command.
  out_.UseTexture(texture);
  bool allInside = true;
  if (clip_) {
    for (const LocalVertex& v : verts)
      if (!clip_->Contains(v.p)) {
        // The clip rectangle is convex, so a shape whose vertices all lie inside needs no cutting
        // and can keep its shared vertices.
        allInside = false;
        break;
      }
  }
  if (allInside) {
    const uint32_t base = static_cast<uint32_t>(out_.vertices.size());
    for (const LocalVertex& v : verts) out_.vertices.push_back(toPixels(v));
    for (size_t i = 0; i + 2 < tris.size(); i += 3) out_.AddTriangle(base + tris[i], base + tris[i + 1], base + tris[i + 2]);
    return;
  }
  // Sutherland-Hodgman against the clip rectangle, triangle by triangle.
  const UiRect c = *clip_;
  auto lerp = [](const LocalVertex& a, const LocalVertex& b, float t) {
    return LocalVertex{a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t, a.color + (b.color - a.color) * t};
  };
  std::vector<LocalVertex> poly, next;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    poly = {verts[tris[i]], verts[tris[i + 1]], verts[tris[i + 2]]};
    // Each pass cuts the polygon by one side, with distances positive on the inside, and hands the
    // remainder to the next.
    for (int side = 0; side < 4 && !poly.empty(); ++side) {
      auto dist = [&](const LocalVertex& v) {
        switch (side) {
          case 0: return v.p.x - c.x;
          case 1: return c.XMax() - v.p.x;
          case 2: return v.p.y - c.y;
          default: return c.YMax() - v.p.y;
        }
      };
      next.clear();
      for (size_t k = 0; k < poly.size(); ++k) {
        const LocalVertex& a = poly[k];
        const LocalVertex& b = poly[(k + 1) % poly.size()];
        const float da = dist(a), db = dist(b);
        if (da >= 0) next.push_back(a);
        // The edge crosses the side where the distance reaches zero: da = 3 and db = -1 give t =
        // 0.75. The signs differ here, so the divisor is never zero.
        if ((da >= 0) != (db >= 0)) next.push_back(lerp(a, b, da / (da - db)));
      }
      poly.swap(next);
    }
    if (poly.size() < 3) continue;
    const uint32_t base = static_cast<uint32_t>(out_.vertices.size());
    for (const LocalVertex& v : poly) out_.vertices.push_back(toPixels(v));
    // Cutting a convex polygon leaves it convex, so a fan from its first vertex suffices.
    for (uint32_t k = 1; k + 1 < poly.size(); ++k) out_.AddTriangle(base, base + k, base + k + 1);
  }
}

}  // namespace ff
