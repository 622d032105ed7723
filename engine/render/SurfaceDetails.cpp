/*
 * Scatters small polygon pucks over the faces of an extruded piece and builds each one as a closed
 * solid. PlaceDetails proposes positions according to each detail's layout and keeps those that
 * pass DetailFits; BuildDetail later samples the piece's surface under a puck to set its depth.
 * All random choices come from one generator in sequence, so adding, removing or reordering a draw
 * changes the details placed after it.
 */
#include "render/SurfaceDetails.h"

#include <algorithm>
#include <cmath>

#include "core/Random.h"
#include "render/ExtrudedPiece.h"
#include "render/MeshAssembler.h"

namespace ff {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2 * kPi;

// Corners run counterclockwise in the puck's own frame, then turn by its angle; BuildDetail's
// triangle winding depends on that direction.
std::vector<Vec2> Footprint(const DetailPuck& p) {
  std::vector<Vec2> pts;
  const float ca = std::cos(p.angle), sa = std::sin(p.angle);
  const bool box = p.sides == 4;
  for (int i = 0; i < p.sides; ++i) {
    // A box starts at 45 degrees and is stretched by the square root of 2, so its corners land on
    // (±half.x, ±half.y). Other side counts are inscribed in the ellipse with those semi-axes.
    const float a = (box ? 0.25f * kPi : 0.0f) + kTau * i / p.sides;
    Vec2 l(p.half.x * std::cos(a), p.half.y * std::sin(a));
    if (box) l *= std::sqrt(2.0f);
    pts.push_back(p.c + Vec2(ca * l.x - sa * l.y, sa * l.x + ca * l.y));
  }
  return pts;
}

}  // namespace

// Tests the centre and the corners, not the edges between them, and uses the top face whichever
// face the puck ends up on.
bool DetailFits(const ExtrudedPiece& pc, const DetailPuck& p, float margin) {
  if (!pc.InsideTop(p.c, margin)) return false;
  for (Vec2 q : Footprint(p))
    if (!pc.InsideTop(q, margin)) return false;
  return true;
}

std::vector<DetailPuck> PlaceDetails(const ExtrudedPiece& whole) {
  const ExtrusionParams& s = whole.params();
  std::vector<DetailPuck> out;
  Random rng(s.seed * 2654435761u + 17);
  const float margin = 0.006f;
  for (const ExtrusionDetail& d : s.details) {
    // Without colours there is nothing for make to index; skipping here also draws no random
    // numbers.
    if (d.colors.empty()) continue;
    std::vector<DetailPuck> mine;
    // Draws a colour and a brightness even for a candidate that is rejected afterwards. `top`
    // stays unset until the copies are emitted at the end of the loop.
    auto make = [&](Vec2 c, float ang) {
      DetailPuck p;
      p.c = c;
      p.half = d.size * 0.5f;
      p.angle = ang;
      // Specks of a few pixels read the same as boxes.
      p.sides = std::max(p.half.x, p.half.y) < 0.016f ? std::min(d.sides, 4) : d.sides;
      p.color = d.colors[static_cast<size_t>(rng.Range(0, static_cast<int>(d.colors.size())))];
      p.color = ScaleRgb(p.color, 1 + rng.Range(-0.05f, 0.05f));
      p.height = d.height;
      p.dome = d.dome;
      return p;
    };
    auto orientFor = [&](Vec2 c) {
      const float radial = std::atan2(c.y, c.x);
      if (d.orient == DetailOrientation::Radial) return radial;
      if (d.orient == DetailOrientation::Tangent) return radial + 0.5f * kPi;
      if (d.orient == DetailOrientation::Fixed) return d.angle;
      return rng.Range(0.0f, kTau);
    };
    // Centres must be 2.1 times the larger half-size apart: halves of 0.02 and 0.03 need 0.063.
    // Only pucks of the same detail are compared, so different details may overlap.
    auto farEnough = [&](const DetailPuck& p) {
      const float need = std::max(p.half.x, p.half.y) * 2.1f;
      for (const DetailPuck& q : mine)
        if (glm::length(q.c - p.c) < std::max(need, std::max(q.half.x, q.half.y) * 2.1f)) return false;
      return true;
    };
    // Turns an angle and a radial fraction into a face point using the radii at that angle, so
    // layouts follow the rim's shape. Rin is set second because InnerR needs Rb.
    auto rimPoint = [&](float th, float rho) {
      RimSample sm{th, {std::cos(th), std::sin(th)}, whole.OuterR(th), whole.OuterR(th), 0, false};
      sm.Rin = whole.InnerR(th, sm.Rb);
      return sm.d * whole.RadiusAt(sm, rho);
    };
    if (d.layout == DetailLayout::Random) {
      // The cap of 40 tries per wanted puck ends the loop on a crowded face, which then simply
      // gets fewer.
      for (int tries = 0; tries < d.count * 40 && static_cast<int>(mine.size()) < d.count; ++tries) {
        const float th = rng.Range(0.0f, kTau);
        const float u = rng.Range(0.0f, 1.0f);
        // The square root spreads points evenly by area: from 0 to 1, u = 0.25 gives 0.5, as the
        // inner half of the radius holds a quarter of the disc.
        const float rho = std::sqrt(d.from * d.from + (d.to * d.to - d.from * d.from) * u);
        const Vec2 c = rimPoint(th, rho);
        DetailPuck p = make(c, orientFor(c));
        if (DetailFits(whole, p, margin) && farEnough(p)) mine.push_back(p);
      }
    } else if (d.layout == DetailLayout::Ring) {
      const float rho = 0.5f * (d.from + d.to);
      for (int i = 0; i < d.count; ++i) {
        // The half step centres each puck in its share of the circle: four sit at 45, 135, 225 and
        // 315 degrees past d.angle, before the jitter. One that does not fit is dropped, not
        // moved.
        const float th = d.angle + kTau * (i + 0.5f) / d.count + rng.Range(-0.06f, 0.06f);
        const Vec2 c = rimPoint(th, rho);
        DetailPuck p = make(c, orientFor(c));
        if (DetailFits(whole, p, margin)) mine.push_back(p);
      }
    } else if (d.layout == DetailLayout::Chambers) {
      const int segs = std::max(1, s.segments.count);
      const float w = kTau / segs;
      // Whole division with a floor of one: 14 over 4 segments gives 3 each, 12 in all, while 2
      // over 4 still gives one each.
      const int per = std::max(1, d.count / segs);
      for (int k = 0; k < segs; ++k) {
        const float mid = s.segments.phase + (k + 0.5f) * w;
        int placed = 0;
        for (int tries = 0; tries < per * 40 && placed < per; ++tries) {
          // Keeps to the middle 44 percent of the segment's width, away from its borders.
          const float th = mid + rng.Range(-0.22f, 0.22f) * w;
          const float rho = rng.Range(d.from, d.to);
          const Vec2 c = rimPoint(th, rho);
          DetailPuck p = make(c, orientFor(c));
          if (DetailFits(whole, p, margin) && farEnough(p)) mine.push_back(p), ++placed;
        }
      }
    } else if (d.layout == DetailLayout::Grid) {
      const float ca = std::cos(d.angle), sa = std::sin(d.angle);
      // The full larger size serves as the reach to either side, so the grid still covers the
      // corners when rotated. Both loops advance by the spacing, which must be positive.
      const float ext = std::max(s.size.x, s.size.y);
      for (float u = -ext; u <= ext; u += d.spacing)
        for (float v = -ext; v <= ext; v += d.spacing) {
          const Vec2 c(ca * u - sa * v, sa * u + ca * v);
          DetailPuck p = make(c, d.angle);
          if (DetailFits(whole, p, margin)) mine.push_back(p);
        }
    } else if (d.layout == DetailLayout::Lines) {
      // Parallel marks across the face, cut into dashes that keep inside the rim.
      const float ca = std::cos(d.angle), sa = std::sin(d.angle);
      const int lines = std::max(1, d.count);
      const float ext = std::max(s.size.x, s.size.y);
      for (int l = 0; l < lines; ++l) {
        // Centres the set of lines: three at spacing 0.1 lie at -0.1, 0 and 0.1, two at -0.05 and
        // 0.05.
        const float v = (l - 0.5f * (lines - 1)) * d.spacing;
        for (float u = -ext; u <= ext; u += d.size.x + 0.005f) {
          const Vec2 c(ca * u - sa * v, sa * u + ca * v);
          DetailPuck p = make(c, d.angle);
          if (DetailFits(whole, p, margin)) mine.push_back(p);
        }
      }
    } else if (d.layout == DetailLayout::Center) {
      const Vec2 c = d.at * (s.size * 0.5f);
      DetailPuck p = make(c, orientFor(c));
      // At the exact centre there is no radial direction, so Radial takes the detail's own angle
      // in this layout.
      if (d.orient == DetailOrientation::Radial) p.angle = d.angle;
      if (DetailFits(whole, p, margin)) mine.push_back(p);
    }
    for (const DetailPuck& p : mine) {
      if (d.top) out.push_back(p), out.back().top = true;
      if (d.bottom) {
        DetailPuck b = p;
        b.top = false;
        out.push_back(b);
      }
    }
  }
  return out;
}

void BuildDetail(const ExtrudedPiece& pc, const DetailPuck& p, MeshAssembler& as) {
  const std::vector<Vec2> pts = Footprint(p);
  // Sit on the surface: deep enough under every footprint point, raised by the height.
  float zlo = 1e9f, zhi = -1e9f;
  for (Vec2 q : pts) {
    const float z = pc.Surface(q, p.top).z;
    zlo = std::min(zlo, z);
    zhi = std::max(zhi, z);
  }
  // The centre is sampled too, since a curved face can rise or dip between the corners.
  const float zc = pc.Surface(p.c, p.top).z;
  zlo = std::min(zlo, zc);
  zhi = std::max(zhi, zc);
  float z1, z2;  // z1 < z2; the exposed cap is z1 on the top face, z2 on the bottom
  // Outward is towards smaller z on the top face. With the surface between 0.10 and 0.12 and a
  // height of 0.03, z1 is 0.07 and z2 is 0.128, so the sunk end lies below the surface at every
  // sampled point.
  if (p.top) {
    z1 = zlo - p.height;
    z2 = zhi + 0.008f;
  } else {
    z1 = zlo - 0.008f;
    z2 = zhi + p.height;
  }
  const int cap = as.NewGroup(), side = as.NewGroup(), under = as.NewGroup();
  const size_t n = pts.size();
  std::vector<uint32_t> a(n), b(n), sa(n), sb(n);
  const Color top = p.color, low = ScaleRgb(p.color, 0.8f);
  // Outline points are added once for the cap or underside and again for the wall, under separate
  // groups. The wall shades from the full colour at the exposed edge to 80 percent at the sunk
  // one.
  for (size_t i = 0; i < n; ++i) {
    const Vec3 pa(pts[i], z1), pb(pts[i], z2);
    a[i] = as.Add(pa, pc.Jittered(p.top ? top : low, pa), p.top ? cap : under);
    b[i] = as.Add(pb, pc.Jittered(p.top ? low : top, pb), p.top ? under : cap);
    sa[i] = as.Add(pa, p.top ? top : low, side);
    sb[i] = as.Add(pb, p.top ? low : top, side);
  }
  // A domed cap needs its raised centre; a flat one, and the underside sunk into the
  // body, are plain fans over the outline (two triangles fewer each).
  const float domeH = p.dome * p.height;
  const bool domed = domeH > 0;
  const uint32_t ca = p.top && domed ? as.Add({p.c, z1 - domeH}, ScaleRgb(top, 1.08f), cap) : a[0];
  const uint32_t cb = !p.top && domed ? as.Add({p.c, z2 + domeH}, ScaleRgb(top, 1.08f), cap) : b[0];
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    // A flat fan starts at an outline point, and the two edges touching it would give empty
    // triangles, so a hexagon takes four. A domed centre matches no outline index and takes all
    // six. The two ends wind in opposite directions so that both face outwards.
    if (ca != a[i] && ca != a[j]) as.Tri(ca, a[j], a[i]);
    if (cb != b[i] && cb != b[j]) as.Tri(cb, b[i], b[j]);
    as.Quad(sa[i], sa[j], sb[j], sb[i]);
  }
}

}  // namespace ff
