#pragma once
#include <cstdint>

#include "core/Math.h"

namespace ff {

// The scene's light, shared by every lit material: one directional key light from the
// upper left in front of the board, a sky/ground ambient and a soft specular.
class Lighting {
 public:
  // The direction the light travels, in world space (normalised on set).
  static Vec3 KeyDirection() { return keyDirection_; }
  static void SetKeyDirection(Vec3 d);
  static Color KeyColor() { return keyColor_; }
  static void SetKeyColor(Color c);
  // Ambient light from above (sky) and from below (ground), blended by the normal's y.
  static Color SkyAmbient() { return skyAmbient_; }
  static Color GroundAmbient() { return groundAmbient_; }
  static void SetAmbient(Color sky, Color ground);
  static void Reset();

 private:
  static inline Vec3 keyDirection_ = glm::normalize(Vec3(0.45f, -0.6f, 0.66f));
  static inline Color keyColor_{1.0f, 0.97f, 0.92f, 1};
  static inline Color skyAmbient_{0.42f, 0.44f, 0.50f, 1};
  static inline Color groundAmbient_{0.26f, 0.24f, 0.22f, 1};
};

}  // namespace ff
