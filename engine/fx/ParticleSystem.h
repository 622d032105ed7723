#pragma once
#include <vector>

#include "core/Random.h"
#include "fx/ParticleSettings.h"
#include "render/Mesh.h"
#include "scene/Component.h"

namespace ff {

class MeshRenderer;

// A CPU particle burst. Play() throws out one burst; the particles fly, shrink and fade
// over their lifetime and the system is alive until the last one is gone. Each frame it
// is alive it rewrites mesh() (in its node's local frame) for a mesh renderer to draw:
// discs and stars face the main camera (or the default viewer, looking along +z, when
// there is none), chunks are small octahedra.
//
// By default the burst plays when the node becomes active and stops when it goes
// inactive, so an effect object is started and stopped by showing and hiding it.
class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
    Color tint;
    float angle = 0;  // degrees
    float spin = 0;   // degrees per second
    Vec3 spinAxis{0, 0, 1};
  };

  explicit ParticleSystem(ParticleSettings settings = {});

  const ParticleSettings& Settings() const { return settings_; }
  // Also reseeds, so the next burst is the first of the new seed's sequence.
  void SetSettings(ParticleSettings settings);
  bool PlayOnEnable() const { return playOnEnable_; }
  void SetPlayOnEnable(bool on) { playOnEnable_ = on; }

  // Starts a fresh burst, dropping what was still flying.
  void Play();
  // Ends the burst at once and empties the mesh.
  void Stop();
  bool IsAlive() const { return !particles_.empty(); }
  const std::vector<Particle>& Particles() const { return particles_; }

  // Advances by `dt` seconds and rewrites the mesh. Update() calls it with the frame's
  // game time; tests may call it directly.
  void Simulate(float dt);

  Mesh& mesh() { return mesh_; }
  const Mesh& mesh() const { return mesh_; }
  // Puts a MeshRenderer drawing mesh() on this node: unlit and blended for discs and
  // stars, lit and solid for chunks. Called again, returns the one already attached.
  MeshRenderer* AttachRenderer();

  void OnEnable() override;
  void OnDisable() override { Stop(); }
  void Update() override;

  // The game's three bursts.
  // Soft white-cream discs pushed out in a ring across `direction` (towards the viewer),
  // swelling and fading: the puff of a landing stack.
  static ParticleSettings PresetPuff();
  // Golden four-pointed sparkles in every direction, twinkling out.
  static ParticleSettings PresetSparkle();
  // Brown and golden crumbs thrown up and forward, tumbling and falling back.
  static ParticleSettings PresetCrumbs();

 private:
  void Emit();
  void BuildMesh();
  void ViewAxes(Vec3& right, Vec3& up) const;

  ParticleSettings settings_;
  Random random_;
  bool playOnEnable_ = true;
  std::vector<Particle> particles_;
  Mesh mesh_;
};

}  // namespace ff
