#include "core/Math.h"

#include <algorithm>
#include <cmath>

namespace ff {

Quat EulerToQuat(Vec3 e) {
  const Quat qx = glm::angleAxis(e.x * kDeg2Rad, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(e.y * kDeg2Rad, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(e.z * kDeg2Rad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

float Repeat360(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0) r += 360.0f;
  // fmod of a tiny negative number plus 360 can round up to 360 itself.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vec3 QuatToEuler(Quat q) {
  // R = Ry * Rx * Rz; m[col][row] in glm.
  const Mat3 m = glm::mat3_cast(glm::normalize(q));
  const float r12 = m[2][1];  // row 1, column 2 = -sin(x)
  float x, y, z;
  const float s = std::clamp(-r12, -1.0f, 1.0f);
  if (std::abs(s) < 0.99999f) {
    x = std::asin(s);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: x is +-90; fold z into y.
    x = s > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto clean = [](float rad) {
    float d = Repeat360(rad * kRad2Deg);
    // Snap read-back noise so a half turn reads 180 and a full turn 0.
    const float rounded = std::round(d);
    if (std::abs(d - rounded) < 1e-3f) d = rounded;
    return d >= 360.0f ? 0.0f : d;
  };
  return {clean(x), clean(y), clean(z)};
}

}  // namespace ff
