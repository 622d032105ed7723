/*
 * Runs bursts of particles on the CPU and turns them into one mesh. Play fills the particle list
 * through Emit and builds the mesh at once; after that Update drives Simulate, which moves and
 * removes particles and rebuilds the mesh until none are left. AttachRenderer hands the mesh's
 * address to a renderer, so rebuilding rewrites the same object in place. The random stream runs
 * on from burst to burst, so repeated plays differ until SetSettings reseeds it.
 */
#include "fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/App.h"
#include "render/Camera.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "scene/Node.h"

namespace ff {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// Two unit vectors across `axis`, making a basis with it.
void Across(Vec3 axis, Vec3& a, Vec3& b) {
  // An axis close to y would make the cross product with y nearly zero, so x takes over from 0.9
  // up.
  const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  a = glm::normalize(glm::cross(helper, axis));
  b = glm::cross(axis, a);
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Appends a triangle wound counter-clockwise seen from the side `outward` points to (in
// the left-handed frame that means the plain cross product points the other way).
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
  const Vec3 n = glm::cross(m.vertices[b].position - m.vertices[a].position,
                            m.vertices[c].position - m.vertices[a].position);
  if (glm::dot(n, outward) > 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

}  // namespace

// settings_ is declared before random_ and so is initialized first; the seed must come from the
// member, not from the moved-from parameter.
ParticleSystem::ParticleSystem(ParticleSettings settings) : settings_(std::move(settings)), random_(settings_.seed) {}

// Particles already flying keep their drawn speed, size, tint and lifetime, but take on the new
// gravity, drag, curves and look at the next step.
void ParticleSystem::SetSettings(ParticleSettings settings) {
  settings_ = std::move(settings);
  random_.Seed(settings_.seed);
}

void ParticleSystem::OnEnable() {
  if (playOnEnable_) Play();
}

void ParticleSystem::Play() {
  particles_.clear();
  Emit();
  BuildMesh();
}

void ParticleSystem::Stop() {
  // With no particles and no vertices there is nothing to undo, so the mesh is left untouched.
  if (particles_.empty() && mesh_.vertices.empty()) return;
  particles_.clear();
  mesh_.Clear();
}

void ParticleSystem::Update() {
  if (!IsAlive()) return;
  App* app = App::CurrentOrNull();
  // Without a running app there is no clock, so a fixed thirtieth of a second stands in.
  Simulate(app ? app->GetClock().DeltaTime() : 1.0f / 30.0f);
}

void ParticleSystem::Emit() {
  const ParticleSettings& s = settings_;
  // A negative count must become 0 here, because reserve would convert it to a huge unsigned size.
  const int count = std::max(0, s.burstCount);
  const float dirLen = glm::length(s.direction);
  const Vec3 axis = dirLen > 1e-6f ? s.direction / dirLen : Vec3(0, 1, 0);
  Vec3 a, b;
  Across(axis, a, b);
  // The cosine bounds the cap: 0 degrees gives 1, a single direction, and 180 gives -1, the whole
  // sphere.
  const float cosCone = std::cos(std::clamp(s.coneAngle, 0.0f, 180.0f) * kDeg2Rad);
  particles_.reserve(count);
  for (int i = 0; i < count; ++i) {
    Vec3 dir;
    Vec3 start{0.0f};
    switch (s.shape) {
      case ParticleShape::Sphere: {
        // Slices of equal height cut equal areas from a sphere, so a uniform z with a uniform
        // angle favours no direction.
        const float z = random_.Range(-1.0f, 1.0f), phi = random_.Value() * kTwoPi;
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = {r * std::cos(phi), r * std::sin(phi), z};
        start = dir * s.shapeRadius * random_.Value();
        break;
      }
      case ParticleShape::Cone: {
        // Uniform over the cone's cap of directions.
        const float c = 1 - random_.Value() * (1 - cosCone), phi = random_.Value() * kTwoPi;
        const float r = std::sqrt(std::max(0.0f, 1 - c * c));
        dir = axis * c + (a * std::cos(phi) + b * std::sin(phi)) * r;
        // The start is offset to the same side as the direction leans, so paths spread away from
        // the axis instead of crossing it.
        start = (a * std::cos(phi) + b * std::sin(phi)) * s.shapeRadius * random_.Value();
        break;
      }
      case ParticleShape::Ring: {
        // Evenly spaced with a little jitter: a ring that reads as round, never clumped.
        const float phi = (i + random_.Range(-0.3f, 0.3f)) * kTwoPi / static_cast<float>(count);
        // With 14 particles the slots are 25.7 degrees apart and the jitter is at most 7.7 either
        // way, so neighbours stay at least 10.3 degrees apart.
        dir = a * std::cos(phi) + b * std::sin(phi);
        start = dir * s.shapeRadius;
        break;
      }
    }
    Particle p;
    p.position = start;
    p.velocity = dir * random_.Range(s.speedMin, s.speedMax);
    // The floor keeps BuildMesh from dividing age by a zero lifetime.
    p.lifetime = std::max(1e-3f, random_.Range(s.lifetimeMin, s.lifetimeMax));
    p.size = random_.Range(s.sizeMin, s.sizeMax);
    p.tint = Lerp(s.tintA, s.tintB, random_.Value());
    p.angle = random_.Value() * 360.0f;
    p.spin = random_.Range(s.spinMin, s.spinMax) * (random_.Value() < 0.5f ? -1.0f : 1.0f);
    // The spin axis is drawn for every look, though only chunks use it, so changing the look alone
    // leaves the random sequence as it was. It must be a unit vector for angleAxis.
    const float z = random_.Range(-1.0f, 1.0f), phi = random_.Value() * kTwoPi;
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    p.spinAxis = {r * std::cos(phi), r * std::sin(phi), z};
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (particles_.empty()) return;
  // A step of zero still rebuilds the mesh, so discs and stars keep turning to the camera while
  // time stands still.
  dt = std::max(0.0f, dt);
  // The exponential makes drag independent of frame rate: at drag 4.5 a step of 1/30 s keeps about
  // 0.861 of the speed, and two steps of 1/60 s keep the same.
  const float damping = std::exp(-settings_.drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity * damping + settings_.gravity * dt;
    p.position += p.velocity * dt;
    p.angle += p.spin * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (particles_.empty()) {
    // Update skips a system with no particles, so the last shapes have to be removed now or they
    // would stay in the mesh.
    mesh_.Clear();
    return;
  }
  BuildMesh();
}

MeshRenderer* ParticleSystem::AttachRenderer() {
  if (!NodePtr()) return nullptr;
  // The mesh address identifies this system's own renderer, so another MeshRenderer on the same
  // node is passed over.
  for (const auto& c : GetNode().Components())
    if (auto* r = dynamic_cast<MeshRenderer*>(c.get()); r && r->GetMesh() == &mesh_) return r;
  // Shared by every burst of a look; effects never tint their material.
  static const std::shared_ptr<Material> flat = [] {
    auto m = std::make_shared<Material>();
    m->SetLit(false);
    m->SetBlend(BlendMode::Transparent);
    m->SetDoubleSided(true);
    return m;
  }();
  static const std::shared_ptr<Material> solid = [] {
    auto m = std::make_shared<Material>();
    m->SetSpecular(0.1f);
    return m;
  }();
  auto* r = GetNode().AddComponent<MeshRenderer>();
  r->SetBorrowedMesh(&mesh_);
  // The look is read only when the renderer is created; later calls return that renderer with the
  // material it has.
  r->SetMaterial(settings_.look == ParticleLook::Chunk ? solid : flat);
  return r;
}

void ParticleSystem::ViewAxes(Vec3& right, Vec3& up) const {
  right = {1, 0, 0};
  up = {0, 1, 0};
  if (const Camera* cam = Camera::Main(); cam && cam->NodePtr()) {
    right = cam->GetNode().Right();
    up = cam->GetNode().Up();
  }
  if (NodePtr()) {
    // Into this node's frame (rotation only: the quads stay round under uneven scale).
    const Quat toLocal = glm::inverse(GetNode().Rotation());
    right = toLocal * right;
    up = toLocal * up;
  }
}

void ParticleSystem::BuildMesh() {
  mesh_.vertices.clear();
  mesh_.indices.clear();
  Vec3 right, up;
  ViewAxes(right, up);
  // With right (1,0,0) and up (0,1,0) the cross product is +z, away from the viewer, hence the
  // minus sign.
  const Vec3 towardsViewer = -glm::cross(right, up);
  for (const Particle& p : particles_) {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    const float radius = 0.5f * p.size * std::max(0.0f, settings_.sizeOverLife.Evaluate(t));
    // A particle of no size adds no geometry. Sparkles start at size 0, so their mesh is empty
    // until the first step with time in it.
    if (radius <= 0) continue;
    const Color color = Multiply(settings_.colorOverLife.Evaluate(t), p.tint);
    // Skipped particles add no vertices, so the first index comes from the vertex count, not from
    // the particle's position in the list.
    const uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
    switch (settings_.look) {
      case ParticleLook::Disc:
      case ParticleLook::Star: {
        const bool star = settings_.look == ParticleLook::Star;
        const int rim = star ? 8 : 6;
        const float angle = p.angle * kDeg2Rad;
        // Soft edge: the rim is more transparent than the centre.
        Color edge = color;
        edge.a *= star ? 0.8f : 0.45f;
        mesh_.vertices.push_back({p.position, towardsViewer, color});
        for (int k = 0; k < rim; ++k) {
          const float phi = angle + kTwoPi * k / rim;
          // Odd rim points are pulled in to 0.38 of the radius, so the star's 8 points make four
          // tips with four notches between them.
          const float r = star && (k % 2) ? radius * 0.38f : radius;
          const Vec3 pos = p.position + (right * std::cos(phi) + up * std::sin(phi)) * r;
          mesh_.vertices.push_back({pos, towardsViewer, edge});
        }
        // A fan round the centre vertex at base; the modulo closes it, so a disc's last triangle
        // joins rim points 6 and 1.
        for (int k = 0; k < rim; ++k)
          AddTriangle(mesh_, base, base + 1 + k, base + 1 + (k + 1) % rim, towardsViewer);
        break;
      }
      case ParticleLook::Chunk: {
        const Quat turn = glm::angleAxis(p.angle * kDeg2Rad, p.spinAxis);
        // The order matters: the face loops below take 0 and 1 as the x pair, 2 and 3 as y, 4 and
        // 5 as z.
        static const Vec3 kCorners[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const Vec3& c : kCorners) {
          const Vec3 n = turn * c;
          mesh_.vertices.push_back({p.position + n * radius, n, color});
        }
        // One corner from each pair gives 2 * 2 * 2 = 8 faces. The sum of their normals points out
        // through the face, which lets AddTriangle settle the winding.
        for (uint32_t x : {0u, 1u})
          for (uint32_t y : {2u, 3u})
            for (uint32_t z : {4u, 5u}) {
              const Vec3 outward = mesh_.vertices[base + x].normal + mesh_.vertices[base + y].normal +
                                   mesh_.vertices[base + z].normal;
              AddTriangle(mesh_, base + x, base + y, base + z, outward);
            }
        break;
      }
    }
  }
  ++mesh_.version;
}

// The ring lies in the x-y plane, facing the viewer. Drag limits travel to speed / drag, at most
// 2.0 / 4.5 = 0.44 units, so the puff stops soon after it opens.
ParticleSettings ParticleSystem::PresetPuff() {
  ParticleSettings s;
  s.burstCount = 14;
  s.lifetimeMin = 0.45f;
  s.lifetimeMax = 0.7f;
  s.speedMin = 1.3f;
  s.speedMax = 2.0f;
  s.drag = 4.5f;
  s.sizeMin = 0.18f;
  s.sizeMax = 0.3f;
  s.sizeOverLife.keys = {{0.0f, 0.6f}, {0.35f, 1.3f}, {1.0f, 1.8f}};
  s.colorOverLife.keys = {{0.0f, Color(1, 1, 1, 0.9f)}, {0.5f, Color(1, 1, 1, 0.6f)}, {1.0f, Color(1, 1, 1, 0)}};
  s.tintA = Color::Hex(0xFFFFFF);
  s.tintB = Color::Hex(0xFFF1D6);
  s.shape = ParticleShape::Ring;
  s.direction = {0, 0, -1};
  s.shapeRadius = 0.25f;
  s.look = ParticleLook::Disc;
  s.seed = 0x9f1e;
  return s;
}

ParticleSettings ParticleSystem::PresetSparkle() {
  ParticleSettings s;
  s.burstCount = 18;
  s.lifetimeMin = 0.5f;
  s.lifetimeMax = 0.9f;
  s.speedMin = 1.5f;
  s.speedMax = 3.0f;
  s.drag = 2.5f;
  s.gravity = {0, -1.5f, 0};
  s.sizeMin = 0.12f;
  s.sizeMax = 0.22f;
  // The second rise, from 0.9 back to 1.1, makes the twinkle before the size drops to 0.
  s.sizeOverLife.keys = {{0.0f, 0.0f}, {0.15f, 1.2f}, {0.4f, 0.9f}, {0.7f, 1.1f}, {1.0f, 0.0f}};
  s.colorOverLife.keys = {{0.0f, Color(1, 1, 0.85f, 1)}, {0.6f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 0.85f, 0.6f, 0)}};
  s.tintA = Color::Hex(0xFFD23F);
  s.tintB = Color::Hex(0xFFF0A0);
  s.shape = ParticleShape::Sphere;
  s.shapeRadius = 0.15f;
  s.spinMin = 90;
  s.spinMax = 300;
  s.look = ParticleLook::Star;
  s.seed = 0x5b4c;
  return s;
}

ParticleSettings ParticleSystem::PresetCrumbs() {
  ParticleSettings s;
  s.burstCount = 16;
  s.lifetimeMin = 0.7f;
  s.lifetimeMax = 0.95f;
  s.speedMin = 2.4f;
  s.speedMax = 3.8f;
  s.gravity = {0, -12.0f, 0};
  s.drag = 0.4f;
  s.sizeMin = 0.06f;
  s.sizeMax = 0.12f;
  // Crumbs keep full alpha to the end and disappear by shrinking over the last fifth of their
  // life.
  s.sizeOverLife.keys = {{0.0f, 1.0f}, {0.8f, 1.0f}, {1.0f, 0.0f}};
  s.colorOverLife.keys = {{0.0f, Color(1, 1, 1, 1)}};
  s.tintA = Color::Hex(0x8A5424);
  s.tintB = Color::Hex(0xEDB458);
  s.shape = ParticleShape::Cone;
  // Need not be unit length, since Emit normalizes it; the tilt towards the viewer is about 19
  // degrees.
  s.direction = {0, 1, -0.35f};
  s.coneAngle = 35;
  s.shapeRadius = 0.15f;
  s.spinMin = 180;
  s.spinMax = 720;
  s.look = ParticleLook::Chunk;
  s.seed = 0xc0b5;
  return s;
}

}  // namespace ff
