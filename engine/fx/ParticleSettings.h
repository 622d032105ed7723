#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "core/Math.h"

namespace ff {

// A value over a particle's life, t = 0 (born) .. 1 (gone); linear between keys.
struct ParticleCurve {
  std::vector<std::pair<float, float>> keys{{0.0f, 1.0f}};
  float Evaluate(float t) const;
};

struct ParticleGradient {
  std::vector<std::pair<float, Color>> keys{{0.0f, Color{}}};
  Color Evaluate(float t) const;
};

enum class ParticleShape {
  Sphere,  // every direction
  Cone,    // within coneAngle of `direction`
  Ring,    // evenly round `direction`, in the plane across it
};

enum class ParticleLook {
  Disc,   // soft round blob facing the camera
  Star,   // four-pointed sparkle facing the camera, turning
  Chunk,  // small tumbling octahedron
};

// One burst, in the particle system's local frame (x right, y up, z away from the viewer).
struct ParticleSettings {
  int burstCount = 20;
  float lifetimeMin = 0.5f, lifetimeMax = 1.0f;
  float speedMin = 1.0f, speedMax = 2.0f;
  // Units per second squared.
  Vec3 gravity{0.0f};
  // Speed lost per second, as a rate: velocity *= exp(-drag * dt).
  float drag = 0.0f;
  // Start size (diameter) drawn per particle, then scaled by sizeOverLife.
  float sizeMin = 0.1f, sizeMax = 0.1f;
  ParticleCurve sizeOverLife;
  // Colour over life, times a tint drawn per particle between tintA and tintB.
  ParticleGradient colorOverLife;
  Color tintA{}, tintB{};
  ParticleShape shape = ParticleShape::Sphere;
  Vec3 direction{0.0f, 1.0f, 0.0f};
  float coneAngle = 30.0f;  // degrees
  // Particles start this far out from the centre (Ring: on the ring; others: within).
  float shapeRadius = 0.0f;
  // Degrees per second, drawn per particle, either way round.
  float spinMin = 0.0f, spinMax = 0.0f;
  ParticleLook look = ParticleLook::Disc;
  uint64_t seed = 1;
};

}  // namespace ff
