/*
 * Samples an outline into a table of radii by angle and reads it back with interpolation. The
 * constructor finds the raw rim along each ray, waves it with lobes and jitter, then scales the
 * whole table to fit the footprint. The distance functions stand apart as building blocks for
 * shapes.
 */
#include "render/Outline.h"

#include <algorithm>
#include <cmath>

#include "core/Random.h"

namespace ff {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2 * kPi;
}  // namespace

float RoundBoxDistance(Vec2 q, Vec2 half, float r) {
  // For half (1, 1), r 0.2 and q (2, 0), d is (1.2, -0.8) and the result is 1.2 + 0 - 0.2 = 1.
  const Vec2 d = glm::abs(q) - half + Vec2(r);
  return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - r;
}

float ConvexPolygonDistance(Vec2 q, const std::vector<Vec2>& pts) {
  float inside = -1e9f, dist = 1e9f;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    const Vec2 e = b - a, w = q - a;
    const float h = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    dist = std::min(dist, glm::length(w - e * h));
    const Vec2 n = glm::normalize(Vec2(e.y, -e.x));  // outward for CCW
    inside = std::max(inside, glm::dot(w, n));
  }
  // A positive value lies beyond some edge line, where the nearest edge segment gives the true
  // distance, corners included.
  return inside > 0 ? dist : inside;
}


Outline::Outline(const ExtrusionParams& s) {
  const Vec2 half = s.size * 0.5f;
  // A box corner lies at most about 1.42 times the larger half-size away, so 1.5 reaches past it.
  const float reach = std::max(half.x, half.y) * 1.5f;
  Random rng(s.seed ^ 0x5bd1e995u);
  float ph[6];
  for (float& p : ph) p = rng.Range(0.0f, kTau);
  radius_.resize(kTable);
  for (int i = 0; i < kTable; ++i) {
    const float th = kTau * i / kTable;
    const Vec2 d(std::cos(th), std::sin(th));
    auto inside = [&](float t) { return s.inside((d * t) / half); };
    const int steps = 64;
    float lo = 0, hi = reach;
    for (int k = 1; k <= steps; ++k) {
      const float t = reach * k / steps;
      if (!inside(t)) {
        hi = t;
        break;
      }
      lo = t;
    }
    // Halving the one coarse step that holds the exit 16 times refines the radius.
    for (int k = 0; k < 16; ++k) {
      const float m = 0.5f * (lo + hi);
      (inside(m) ? lo : hi) = m;
    }
    float r = lo;
    float mod = 1 + s.lobeDepth * std::cos(s.lobes * th + s.lobePhase);
    if (s.jitter > 0) {
      float n = 0;
      // Whole-number frequencies make the wave meet itself after a full turn.
      for (int k = 0; k < 5; ++k) n += std::sin((k + 2) * th + ph[k]) / (k + 2);
      mod += s.jitter * n;
    }
    radius_[i] = r * mod;
  }
  // Lobes and jitter may push the rim out of the footprint box: shrink to fit.
  float mx = 0, my = 0;
  for (int i = 0; i < kTable; ++i) {
    const float th = kTau * i / kTable;
    mx = std::max(mx, std::abs(radius_[i] * std::cos(th)));
    my = std::max(my, std::abs(radius_[i] * std::sin(th)));
  }
  const float k = std::min({1.0f, half.x / std::max(mx, 1e-6f), half.y / std::max(my, 1e-6f)});
  for (float& r : radius_) r *= k * 0.999f;
}

float Outline::Radius(float th) const {
  float u = th / kTau;
  // Wraps any angle into one turn: -90 degrees gives -0.25, then 0.75, which is table position
  // 540.
  u -= std::floor(u);
  const float f = u * kTable;
  const int i = static_cast<int>(f) % kTable;
  const float t = f - std::floor(f);
  return radius_[i] + (radius_[(i + 1) % kTable] - radius_[i]) * t;
}

}  // namespace ff
