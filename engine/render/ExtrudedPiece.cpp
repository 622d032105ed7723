/*
 * Describes a piece as height and colour functions of angle and rho, a normalised radius that is 0
 * at the centre or the hole's bevel and 1 at the outer bevel. RadiusAt places a ring along the cut
 * rim, and RhoU turns a radius back into rho on the uncut outline. The constructor settles the
 * bevel and the notches before it builds the samples, which depend on both. Rings are chosen from
 * the parameters so that edges in the pattern fall on mesh edges.
 */
#include "render/ExtrudedPiece.h"

#include <algorithm>
#include <cmath>

#include "core/Noise.h"

namespace ff {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2 * kPi;
}  // namespace

ExtrudedPiece::ExtrudedPiece(const ExtrusionParams& s, const Outline& outline, int notches)
    : s_(s), outline_(outline) {
  h_ = s.thickness;
  // The bevel is limited by thickness and, for rings, by the width of the band. Thickness 1 caps
  // it at 0.4; a ring of size 2 by 2 with hole 0.5 caps it at 0.1.
  e_ = std::min(s.bevel, 0.4f * h_);
  if (s.IsRing()) e_ = std::min(e_, 0.2f * (1 - s.hole) * 0.5f * std::min(s.size.x, s.size.y));
  notches_ = NotchCircles(s, outline_, notches);
  BuildSamples();
  BuildRings();
}

float ExtrudedPiece::NotchedR(float th) const {
  const float R = outline_.Radius(th);
  const float rb = FirstEntry(notches_, {std::cos(th), std::sin(th)}, R);
  // However deep the notches are, at least 15% of the outline's radius remains, so the rim cannot
  // reach the centre.
  return std::max(rb, 0.15f * R);
}

float ExtrudedPiece::InnerR(float th, float Rb) const {
  if (!s_.IsRing()) return 0;
  // Where a notch cuts deep, the hole's edge moves inward too. This leaves room for both bevels
  // plus 0.025 between them.
  return std::min(s_.hole * outline_.Radius(th), Rb - (2 * e_ + 0.025f));
}

float ExtrudedPiece::RadiusAt(const RimSample& sm, float rho) const {
  const float a = s_.IsRing() ? sm.Rin + e_ : 0.0f;
  const float full = sm.R - e_ - a, room = sm.Rb - e_ - a;
  return a + Squeeze(rho * full, room, full);
}

float ExtrudedPiece::Squeeze(float u, float room, float full) {
  if (room >= full - 1e-6f) return u * (room / std::max(full, 1e-6f));
  const float k = 0.7f * room;
  if (u <= k) return u;
  // Linear, so squeezed rings keep their order and never collapse onto each other.
  return k + (u - k) * (room - k) / (full - k);
}

float ExtrudedPiece::RhoU(float th, float r) const {
  const float R = outline_.Radius(th);
  if (!s_.IsRing()) return std::clamp(r / std::max(R - e_, 1e-4f), 0.0f, 1.0f);
  const float in = s_.hole * R + e_, out = R - e_;
  return std::clamp((r - in) / std::max(out - in, 1e-4f), 0.0f, 1.0f);
}

float ExtrudedPiece::Ripple(float th, float rho, Vec2 p) const {
  if (s_.rippleAmp == 0) return 0;
  if (s_.rippleAlongX)
    return s_.rippleAmp * h_ * std::sin(s_.rippleFreq * kPi * p.x / (0.5f * s_.size.x) + s_.ripplePhase);
  // The square of rho fades the wave out towards the centre, where all angles meet and need one
  // height. Both faces add the same ripple, so it bends the piece without changing its thickness.
  return s_.rippleAmp * h_ * std::sin(s_.rippleFreq * th + s_.ripplePhase) * rho * rho;
}

float ExtrudedPiece::DomeShape(float rho) const {
  if (s_.IsRing()) {
    // A ring is highest midway between its edges: rho 0.5 gives 1, while 0 and 1 give 0.
    const float c = 2 * rho - 1;
    return 1 - c * c;
  }
  return 1 - rho * rho;
}

float ExtrudedPiece::BumpShape(float rho) const {
  if (!s_.hasBump || rho >= s_.bumpRadius) return 0;
  const float u = rho / s_.bumpRadius;
  // A power near one half gives an almost circular profile, steep at the edge and round on top.
  return std::pow(1 - u * u, 0.55f);
}

float ExtrudedPiece::TopZ(float th, float rho, Vec2 p) const {
  const float rim = s_.rimHeight > 0 ? s_.rimHeight * h_ * SmoothStep(s_.rimFrom, 1, rho) : 0;
  // The top faces -z, so raising it means subtracting: height 1 with dome 0.2 puts the centre at
  // -0.7 and the edge at -0.5, before any bump, rim or ripple.
  return -0.5f * h_ - s_.dome * h_ * DomeShape(rho) - s_.bumpHeight * h_ * BumpShape(rho) - rim +
         Ripple(th, rho, p);
}

float ExtrudedPiece::BottomZ(float th, float rho, Vec2 p) const {
  return 0.5f * h_ + s_.bottomDome * h_ * DomeShape(rho) + Ripple(th, rho, p);
}

Color ExtrudedPiece::TopColor(float th, float rho, Vec2 p) const {
  Color c = s_.color;
  const ExtrusionSegments& sg = s_.segments;
  if (sg.count > 0 && rho >= sg.from && rho <= sg.to) {
    const float w = kTau / sg.count;
    // The fraction of the way across a segment. With four segments and phase 0, 135 degrees gives
    // 1.5, which is the middle of the second one. Subtracting the floor also wraps negative
    // angles.
    float f = (th - sg.phase) / w;
    f -= std::floor(f);
    // Half of each wall lies on either side of a segment boundary: a wall of 0.1 makes the colour
    // fade in from 0.05 to 0.11.
    const float edge = 0.5f * sg.wall;
    const float inner = SmoothStep(edge, edge + 0.06f, f) * (1 - SmoothStep(1 - edge - 0.06f, 1 - edge, f));
    const float radial = SmoothStep(sg.from, sg.from + 0.05f, rho) * (1 - SmoothStep(sg.to - 0.05f, sg.to, rho));
    c = Lerp(c, sg.color, inner * radial);
  }
  if (s_.marbleAmount > 0) {
    const float n = ValueNoise(p * s_.marbleScale, s_.seed * 7 + 3);
    // With an amount of 0.3, noise below 0.7 keeps the base colour and noise above 0.82 shows full
    // marble.
    const float t = SmoothStep(1 - s_.marbleAmount, 1 - s_.marbleAmount + 0.12f, n);
    c = Lerp(c, s_.marbleColor, t);
  }
  // Later bands cover earlier ones. The upper end is exclusive, so bands that share an edge do not
  // overlap.
  for (const ExtrusionBand& b : s_.bands) {
    if (rho < b.from || rho >= b.to) continue;
    if (b.hasArc) {
      // Shifting the angle into the turn that starts at arc0 lets an arc cross zero: for an arc
      // from 350 to 370 degrees, 5 becomes 365 and is inside.
      float a = th;
      while (a < b.arc0) a += kTau;
      while (a >= b.arc0 + kTau) a -= kTau;
      if (a > b.arc1) continue;
    }
    c = b.color;
  }
  if (s_.hasBump && rho < s_.bumpRadius) {
    // Lighter crown on the bump so it reads as round.
    const float u = rho / s_.bumpRadius;
    c = Lerp(ScaleRgb(s_.bumpColor, 1.08f), s_.bumpColor, u * u);
  }
  return c;
}

Color ExtrudedPiece::BottomColor(float th, float rho, Vec2 p) const {
  if (s_.hasBottom) {
    Color c = s_.bottomColor;
    if (s_.marbleAmount > 0) {
      const float n = ValueNoise(p * s_.marbleScale, s_.seed * 7 + 3);
      c = Lerp(c, s_.marbleColor, SmoothStep(1 - s_.marbleAmount, 1 - s_.marbleAmount + 0.12f, n));
    }
    return c;
  }
  // The underside shows the same pattern as the top, without the bump.
  const Color c = TopColorNoBump(th, rho, p);
  return ScaleRgb(c, 0.93f);
}

Color ExtrudedPiece::TopColorNoBump(float th, float rho, Vec2 p) const {
  if (!s_.hasBump || rho >= s_.bumpRadius) return TopColor(th, rho, p);
  // Below the bump, the colour is taken from just outside its edge.
  return TopColor(th, s_.bumpRadius + 0.001f, p);
}

Color ExtrudedPiece::SideColor(float th) const {
  if (s_.hasSide) return s_.sideColor;
  // Band ends are exclusive, so 0.999 still falls in a band that ends at 1. The zero point gives
  // the marble one value all round the wall, while bands and segments still vary with the angle.
  return ScaleRgb(TopColorNoBump(th, 0.999f, {}), 0.88f);
}

Color ExtrudedPiece::InnerSideColor(float th) const {
  if (s_.hasSide) return s_.sideColor;
  return ScaleRgb(TopColorNoBump(th, 0.001f, {}), 0.85f);
}

Color ExtrudedPiece::NotchColor(float th, float r) const {
  if (s_.hasNotchColor) return s_.notchColor;
  // The colour is read at the depth of the cut, so the notch wall continues the pattern it cuts
  // through.
  return ScaleRgb(TopColorNoBump(th, RhoU(th, r), {}), 0.9f);
}

bool ExtrudedPiece::InsideTop(Vec2 p, float margin) const {
  const float r = glm::length(p);
  const float th = std::atan2(p.y, p.x);
  const float Rb = NotchedR(th);
  // Points on the bevel are rejected, measured from the notched rim rather than the full outline.
  if (r > Rb - e_ - margin) return false;
  if (s_.IsRing() && r < InnerR(th, Rb) + e_ + margin) return false;
  return true;
}

Vec3 ExtrudedPiece::Surface(Vec2 p, bool top) const {
  const float th = std::atan2(p.y, p.x);
  const float rho = RhoU(th, glm::length(p));
  return {p.x, p.y, top ? TopZ(th, rho, p) : BottomZ(th, rho, p)};
}

void ExtrudedPiece::BuildSamples() {
  std::vector<float> angles;
  const int n = s_.around;
  for (int i = 0; i < n; ++i) angles.push_back(kTau * i / n);
  // Finer steps where the notches cut the rim, so the scallops show.
  for (size_t b = 0; b < notches_.size(); b += 5) {
    const NotchCircle& c = notches_[b];
    const float dist = glm::length(c.c);
    // Half the angle the circle covers seen from the centre, widened by a quarter. Radius 0.2 at
    // distance 1 gives about 14.5 degrees, so five extra angles at 6 degree steps. The cap keeps
    // asin within its domain.
    const float span = std::asin(std::min(1.0f, 1.25f * c.r / std::max(dist, 1e-4f)));
    const float mid = std::atan2(c.c.y, c.c.x);
    const float step = 6.0f * kDeg2Rad;
    for (float a = mid - span; a <= mid + span; a += step) {
      float w = a;
      while (w < 0) w += kTau;
      while (w >= kTau) w -= kTau;
      angles.push_back(w);
    }
  }
  std::sort(angles.begin(), angles.end());
  std::vector<float> merged;
  // Angles within half a degree of the last one kept are dropped, as they would make sliver
  // triangles.
  for (float a : angles)
    if (merged.empty() || a - merged.back() > 0.5f * kDeg2Rad) merged.push_back(a);
  // The first and last angles are neighbours across zero, so 359.8 is dropped when 0 is present.
  if (merged.size() > 1 && merged.front() + kTau - merged.back() < 0.5f * kDeg2Rad) merged.pop_back();
  for (float th : merged) {
    RimSample sm;
    sm.th = th;
    sm.d = {std::cos(th), std::sin(th)};
    sm.R = outline_.Radius(th);
    sm.Rb = NotchedR(th);
    sm.Rin = InnerR(th, sm.Rb);
    sm.notched = sm.Rb < sm.R - 1e-4f;
    samples_.push_back(sm);
  }
}

void ExtrudedPiece::BuildRings() {
  // Band edges become rings so colour changes stay crisp; the rest are spread for the
  // dome and the ripples.
  std::vector<float> fixed;
  for (const ExtrusionBand& b : s_.bands) {
    // Edges this close to 0 or 1 would nearly coincide with the centre or the rim.
    if (b.from > 0.02f) fixed.push_back(b.from);
    if (b.to < 0.98f) fixed.push_back(b.to);
  }
  if (s_.segments.count > 0) {
    fixed.push_back(s_.segments.from);
    fixed.push_back(s_.segments.to);
  }
  if (s_.hasBump) {
    fixed.push_back(s_.bumpRadius);
    for (float f : {0.35f, 0.65f, 0.87f}) fixed.push_back(f * s_.bumpRadius);
  }
  if (s_.rimHeight > 0)
    for (float f : {0.0f, 0.5f, 0.8f}) fixed.push_back(s_.rimFrom + f * (1 - s_.rimFrom));
  // Curved or patterned faces need more rings to shade; flat plain ones do with two.
  const bool curved = s_.dome != 0 || s_.rippleAmp != 0 || s_.marbleAmount > 0 || s_.rimHeight > 0;
  std::vector<float> soft = s_.IsRing() ? std::vector<float>{0.5f}
                            : curved    ? std::vector<float>{0.45f, 0.82f}
                                        : std::vector<float>{0.5f, 0.84f};
  std::vector<float> all;
  for (float f : fixed)
    if (f > 0.02f && f < 0.98f) all.push_back(f);
  for (float f : soft) {
    bool near = false;
    // A spread ring gives way to a fixed one within 0.08: with an edge at 0.55, the ring at 0.5 is
    // skipped.
    for (float g : fixed) near = near || std::abs(f - g) < 0.08f;
    if (!near) all.push_back(f);
  }
  std::sort(all.begin(), all.end());
  // Only pieces with a hole need a ring at 0; the others close their centre with a fan.
  if (s_.IsRing()) rings_.push_back(0);
  for (float f : all)
    if (rings_.empty() || f - rings_.back() > 0.015f) rings_.push_back(f);
  // Earlier rings stay below 0.98, so the rim ring is never too close to the one before it.
  rings_.push_back(1);
}

Color ExtrudedPiece::Jittered(Color c, Vec3 p) const {
  // The shade depends only on position and seed, so vertices at one place vary together and
  // rebuilding gives the same result.
  return ScaleRgb(c, 1 + s_.noise * PositionJitter(p, s_.seed));
}

}  // namespace ff
