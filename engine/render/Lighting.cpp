/*
 * Changes the shared light settings and asks for a redraw after each change it accepts, even when
 * the new value equals the old one.
 */
#include "render/Lighting.h"

#include "render/Redraw.h"

namespace ff {

void Lighting::SetKeyDirection(Vec3 d) {
  // A near-zero vector has no direction to normalise, so the current one stays.
  if (glm::dot(d, d) < 1e-12f) return;
  keyDirection_ = glm::normalize(d);
  Redraw::Request();
}

void Lighting::SetKeyColor(Color c) {
  keyColor_ = c;
  Redraw::Request();
}

void Lighting::SetAmbient(Color sky, Color ground) {
  skyAmbient_ = sky;
  groundAmbient_ = ground;
  Redraw::Request();
}

void Lighting::Reset() {
  keyDirection_ = glm::normalize(Vec3(0.45f, -0.6f, 0.66f));
  keyColor_ = {1.0f, 0.97f, 0.92f, 1};
  skyAmbient_ = {0.42f, 0.44f, 0.50f, 1};
  groundAmbient_ = {0.26f, 0.24f, 0.22f, 1};
  Redraw::Request();
}

}  // namespace ff
