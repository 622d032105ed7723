/*
 * Turns notch settings into circles and finds where a ray from the origin first meets one, which
 * tells how far material reaches in that direction.
 */
#include "render/Notches.h"

#include <algorithm>
#include <cmath>

#include "render/Outline.h"

namespace ff {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

std::vector<NotchCircle> NotchCircles(const ExtrusionParams& s, const Outline& outline, int count) {
  std::vector<NotchCircle> out;
  const float halfMin = 0.5f * std::min(s.size.x, s.size.y);
  for (int b = 0; b < count && b < static_cast<int>(s.notches.size()); ++b) {
    const float th = s.notches[b].angle;
    const float rb = s.notches[b].radius * halfMin;
    const Vec2 d(std::cos(th), std::sin(th));
    // The centre sits slightly beyond the rim: with rb 0.2 it is 0.044 outside, so the cut goes
    // 0.156 deep before the scallops.
    const Vec2 c = d * (outline.Radius(th) + 0.22f * rb);
    out.push_back({c, rb});
    const float in = th + kPi;
    for (float a : {-56.0f, -19.0f, 19.0f, 56.0f}) {
      const float ang = in + a * kDeg2Rad;
      out.push_back({c + Vec2(std::cos(ang), std::sin(ang)) * (0.9f * rb), 0.3f * rb});
    }
  }
  return out;
}

float FirstEntry(const std::vector<NotchCircle>& circles, Vec2 d, float limit) {
  float best = limit;
  for (const NotchCircle& c : circles) {
    const float b = glm::dot(d, c.c);
    // Solves the ray against the circle, which needs a unit d. A circle of radius 0.2 centred 1
    // ahead gives disc 0.04 and entry at 0.8.
    const float disc = b * b - glm::dot(c.c, c.c) + c.r * c.r;
    if (disc < 0) continue;
    const float t0 = b - std::sqrt(disc);
    const float t1 = b + std::sqrt(disc);
    if (t1 <= 0) continue;
    // A negative t0 means the origin is already inside the circle, so entry is at 0.
    best = std::min(best, std::max(t0, 0.0f));
  }
  return best;
}

}  // namespace ff
