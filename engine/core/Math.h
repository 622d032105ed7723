#pragma once
// Math aliases used across the engine and the game: glm under short names.
#include <algorithm>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace ff {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Mat3 = glm::mat3;

// RGBA, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color Hex(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
  }
  constexpr Vec4 ToVec4() const { return {r, g, b, a}; }
  static constexpr Color FromVec4(Vec4 v) { return {v.x, v.y, v.z, v.w}; }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The colour channels times k; alpha as it is.
inline Color ScaleRgb(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Color Clamp01(Color c) {
  return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
          std::clamp(c.a, 0.0f, 1.0f)};
}

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

// Rotation from Euler angles in degrees, applied z first, then x, then y.
Quat EulerToQuat(Vec3 eulerDegrees);
// Euler angles in degrees of a rotation: each in [0, 360), x kept within +-90 degrees.
Vec3 QuatToEuler(Quat q);
// Angle in [0, 360).
float Repeat360(float degrees);

}  // namespace ff
