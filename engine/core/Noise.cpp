/*
 * Hashes lattice points to repeatable values and blends them into smooth noise, which
 * PositionJitter layers at two scales.
 */
#include "core/Noise.h"

#include <algorithm>
#include <cmath>

namespace ff {

namespace {

uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

float Hash01(int x, int y, uint32_t seed) {
  // The low 24 bits over 16777215 (2^24 - 1) give 0 to 1, both ends included.
  return (Mix(static_cast<uint32_t>(x) * 73856093u ^ Mix(static_cast<uint32_t>(y) * 19349663u ^ seed)) & 0xffffff) /
         16777215.0f;
}

}  // namespace

float ValueNoise(Vec2 p, uint32_t seed) {
  // floor rather than a bare cast keeps cells even below zero: -0.25 gives cell -1 and fraction
  // 0.75, not cell 0 and -0.25.
  const float fx = std::floor(p.x), fy = std::floor(p.y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = p.x - fx, ty = p.y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
  const float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float PositionJitter(Vec3 p, uint32_t seed) {
  const float a = ValueNoise(Vec2(p.x, p.y) * 11.0f + Vec2(p.z * 5.0f), seed);
  const float b = ValueNoise(Vec2(p.x, p.y) * 27.0f, seed ^ 0x9e3779b9u);
  return (0.7f * a + 0.3f * b) * 2 - 1;
}

float SmoothStep(float e0, float e1, float x) {
  // From 2 to 4, x = 2.5 gives t = 0.25 and a result of 0.15625.
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace ff
