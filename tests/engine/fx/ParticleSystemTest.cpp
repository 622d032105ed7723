/*
 * Tests particle bursts in two ways: stepped by hand through Play and Simulate, and attached to
 * scene nodes in a headless app whose frame loop steps them. Each step updates the particle list
 * and rebuilds a mesh, and the tests read both back to judge motion, colour, winding and lifetime.
 * A finished or stopped burst must leave the mesh empty. The app-based tests register and load an
 * empty scene first, because their nodes are created in the active scene.
 */
#include <gtest/gtest.h>

#include <memory>

#include "fx/ParticleSystem.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "render/Camera.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "scene/Node.h"

namespace ff {
namespace {

// The step used throughout; 30 of them make the one second within which the presets must be
// finished.
constexpr float kFrame = 1.0f / 30.0f;

// A small burst with lifetimes spread between 0.5 and 1 second, so particles die at different
// times.
ParticleSettings Simple() {
  ParticleSettings s;
  s.burstCount = 10;
  s.lifetimeMin = 0.5f;
  s.lifetimeMax = 1.0f;
  return s;
}

TEST(ParticleCurves, EvaluateBetweenAndBeyondKeys) {
  ParticleCurve c;
  // Values between keys are linear: 0.4 lies halfway from 0.2 to 0.6 and gives 1, 0.8 lies halfway
  // from 2 down to 1 and gives 1.5. Before the first key and after the last the nearest key's
  // value holds.
  c.keys = {{0.2f, 0.0f}, {0.6f, 2.0f}, {1.0f, 1.0f}};
  struct Row {
    float t, expected;
  } rows[] = {{0.0f, 0.0f}, {0.2f, 0.0f}, {0.4f, 1.0f}, {0.8f, 1.5f}, {1.0f, 1.0f}, {2.0f, 1.0f}};
  for (const Row& r : rows) EXPECT_NEAR(c.Evaluate(r.t), r.expected, 1e-5f) << r.t;
  // A curve without keys evaluates to 1, which changes nothing when used as a factor.
  EXPECT_FLOAT_EQ(ParticleCurve{{}}.Evaluate(0.5f), 1.0f);
  ParticleGradient g;
  g.keys = {{0.0f, Color(1, 0, 0, 1)}, {1.0f, Color(0, 0, 1, 0)}};
  EXPECT_EQ(g.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
}

TEST(ParticleSystem, BurstLivesExactlyAsLongAsItsLongestParticle) {
  ParticleSystem ps(Simple());
  EXPECT_FALSE(ps.IsAlive());
  ps.Play();
  ASSERT_EQ(ps.Particles().size(), 10u);
  float longest = 0;
  for (const auto& p : ps.Particles()) {
    EXPECT_GE(p.lifetime, 0.5f);
    EXPECT_LE(p.lifetime, 1.0f);
    longest = std::max(longest, p.lifetime);
  }
  float t = 0;
  // Stops one step short of the longest lifetime. For 0.95 s it runs 28 steps, to 0.933 s, with
  // the burst alive after each; the 29th step, after the loop, reaches 0.967 s and must end it.
  while (t + kFrame < longest) {
    ps.Simulate(kFrame);
    t += kFrame;
    ASSERT_TRUE(ps.IsAlive()) << t;
    EXPECT_FALSE(ps.mesh().vertices.empty());
  }
  ps.Simulate(kFrame);
  EXPECT_FALSE(ps.IsAlive());
  EXPECT_TRUE(ps.mesh().vertices.empty());
  EXPECT_TRUE(ps.mesh().indices.empty());
}

TEST(ParticleSystem, StopEndsTheBurstAtOnce) {
  ParticleSystem ps(Simple());
  ps.Play();
  ps.Simulate(kFrame);
  const uint64_t version = ps.mesh().version;
  ps.Stop();
  EXPECT_FALSE(ps.IsAlive());
  EXPECT_TRUE(ps.mesh().vertices.empty());
  // The version has to grow on emptying as well as on filling, since an unchanged number would
  // look like an unchanged mesh.
  EXPECT_GT(ps.mesh().version, version);  // the renderer sees the mesh emptied
  ps.Simulate(kFrame);
  EXPECT_FALSE(ps.IsAlive());
}

TEST(ParticleSystem, PlayRestartsAFreshBurst) {
  ParticleSystem ps(Simple());
  ps.Play();
  // Ten steps are a third of a second, less than the shortest lifetime, so the old burst is still
  // alive. Finding 10 particles rather than 20 shows that Play replaces them.
  for (int i = 0; i < 10; ++i) ps.Simulate(kFrame);
  ps.Play();
  ASSERT_EQ(ps.Particles().size(), 10u);
  for (const auto& p : ps.Particles()) EXPECT_EQ(p.age, 0.0f);
}

TEST(ParticleSystem, SameSeedSameBurstOtherSeedAnother) {
  // Returns the vertices by value, because the system that owns the mesh ends with the call.
  auto run = [](uint64_t seed) {
    ParticleSettings s = ParticleSystem::PresetCrumbs();
    s.seed = seed;
    ParticleSystem ps(s);
    ps.Play();
    for (int i = 0; i < 8; ++i) ps.Simulate(kFrame);
    return ps.mesh().vertices;
  };
  const auto a = run(7), b = run(7), c = run(8);
  // Equal sizes are asserted first, since the loop indexes both lists by the size of one.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].color, b[i].color);
  }
  ASSERT_FALSE(c.empty());
  EXPECT_NE(a[0].position, c[0].position);
}

// The effect object is shown for one second; each preset must be gone by then and show
// something from its first frame.
TEST(ParticleSystem, EveryPresetShowsAtOnceAndIsGoneWithinASecond) {
  const std::pair<const char*, ParticleSettings> presets[] = {{"puff", ParticleSystem::PresetPuff()},
                                                              {"sparkle", ParticleSystem::PresetSparkle()},
                                                              {"crumbs", ParticleSystem::PresetCrumbs()}};
  for (const auto& [name, settings] : presets) {
    ParticleSystem ps(settings);
    ps.Play();
    ps.Simulate(kFrame);
    EXPECT_EQ(ps.Particles().size(), static_cast<size_t>(settings.burstCount)) << name;
    EXPECT_GT(ps.mesh().TriangleCount(), 0u) << name;
    // Starts at 1 because one step has already been made, which brings the total to 30 steps or
    // one second.
    for (int i = 1; i < 30; ++i) ps.Simulate(kFrame);
    EXPECT_FALSE(ps.IsAlive()) << name;
  }
}

TEST(ParticleSystem, CrumbsAreThrownUpAndFallBack) {
  ParticleSystem ps(ParticleSystem::PresetCrumbs());
  ps.Play();
  // Looks at 0.17 s, when the crumbs must be above their start, and again after 20 steps at 0.67
  // s, when they must be moving down.
  for (int i = 0; i < 5; ++i) ps.Simulate(kFrame);
  for (const auto& p : ps.Particles()) EXPECT_GT(p.position.y, 0.0f);
  for (int i = 0; i < 15; ++i) ps.Simulate(kFrame);
  // With no particles left the loop below would pass without checking anything.
  ASSERT_TRUE(ps.IsAlive());
  for (const auto& p : ps.Particles()) EXPECT_LT(p.velocity.y, 0.0f);
}

TEST(ParticleSystem, PuffSpreadsAsARingAcrossTheViewAndFades) {
  ParticleSystem ps(ParticleSystem::PresetPuff());
  ps.Play();
  ps.Simulate(kFrame);
  float firstAlpha = ps.mesh().vertices[0].color.a;
  for (const auto& p : ps.Particles()) {
    EXPECT_NEAR(p.position.z, 0.0f, 1e-5f);  // in the plane facing the viewer
    EXPECT_GT(glm::length(Vec2(p.position.x, p.position.y)), 0.25f);
  }
  for (int i = 0; i < 12; ++i) ps.Simulate(kFrame);
  // Needed before the next line, since a finished burst has no vertex 0 to read.
  ASSERT_TRUE(ps.IsAlive());
  EXPECT_LT(ps.mesh().vertices[0].color.a, firstAlpha);
}

// Back-face culling would hide wrongly wound particles: discs must be counter-clockwise
// seen from the camera, chunks seen from outside (left-handed frame).
TEST(ParticleSystem, FacesAreWoundTowardsTheViewer) {
  App app{AppOptions{}, std::make_unique<HeadlessPlatform>()};
  app.Scenes().Register("Test", [](Scene&) {});
  app.Scenes().LoadScene("Test");
  Scene* scene = app.Scenes().ActiveScene();
  Node* camNode = scene->CreateNode("camera");
  camNode->AddComponent<Camera>();
  camNode->SetPosition({0, 3, -10});
  camNode->SetEulerAngles({20, 30, 0});  // turned, so facing the default viewer is not enough
  Node* fx = scene->CreateNode("fx");
  // The effect is turned too, so its mesh must undo the node's own rotation to face the camera.
  // That is why the vertices are taken to world space before they are compared.
  fx->SetEulerAngles({0, 0, 45});
  const Vec3 camForward = camNode->Forward();
  for (ParticleLook look : {ParticleLook::Disc, ParticleLook::Star, ParticleLook::Chunk}) {
    ParticleSettings s = Simple();
    s.look = look;
    auto* ps = fx->AddComponent<ParticleSystem>(s);
    ps->SetPlayOnEnable(false);
    ps->Play();
    const Mesh& m = ps->mesh();
    ASSERT_GT(m.TriangleCount(), 0u);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const Vec3 a = fx->TransformPoint(m.vertices[m.indices[i]].position);
      const Vec3 b = fx->TransformPoint(m.vertices[m.indices[i + 1]].position);
      const Vec3 c = fx->TransformPoint(m.vertices[m.indices[i + 2]].position);
      // In this left-handed frame the cross product of a counter-clockwise face points away from
      // the viewer. Flat looks must therefore have it along the camera's forward direction, within
      // about 2.6 degrees for 0.999, and a chunk's faces must have it pointing inwards, towards
      // the particle's centre.
      const Vec3 n = glm::cross(b - a, c - a);
      if (look == ParticleLook::Chunk) {
        // A chunk takes 24 indices, that is 8 triangles, so index 48 begins the third particle,
        // number 2. This relies on chunks being written in particle order.
        const Vec3 centre = fx->TransformPoint(ps->Particles()[i / 24].position);
        EXPECT_LT(glm::dot(n, (a + b + c) / 3.0f - centre), 0) << "chunk face " << i / 3;
      } else {
        // Facing the camera square on, not merely roughly towards it.
        EXPECT_GT(glm::dot(glm::normalize(n), camForward), 0.999f) << int(look) << " triangle " << i / 3;
      }
    }
    Component::Destroy(ps);
    app.RunFrames(1);
  }
}

TEST(ParticleSystem, ShowingTheNodePlaysAndHidingItStops) {
  App app{AppOptions{}, std::make_unique<HeadlessPlatform>()};
  app.Scenes().Register("Test", [](Scene&) {});
  app.Scenes().LoadScene("Test");
  Node* fx = app.Scenes().ActiveScene()->CreateNode("effectEatFood");
  // Hidden before the component is added, so the burst cannot start until the node is shown.
  fx->SetActive(false);
  auto* ps = fx->AddComponent<ParticleSystem>(ParticleSystem::PresetCrumbs());
  EXPECT_FALSE(ps->IsAlive());
  fx->SetActive(true);
  EXPECT_TRUE(ps->IsAlive());
  app.RunFrames(3);
  EXPECT_NEAR(ps->Particles()[0].age, 3 * kFrame, 1e-5f);  // the frame loop drives it
  fx->SetActive(false);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_TRUE(ps->mesh().vertices.empty());
}

TEST(ParticleSystem, AttachedRendererDrawsTheBurstOnlyWhileAlive) {
  App app{AppOptions{}, std::make_unique<HeadlessPlatform>()};
  app.Scenes().Register("Test", [](Scene&) {});
  app.Scenes().LoadScene("Test");
  Node* fx = app.Scenes().ActiveScene()->CreateNode("effectFlipFood");
  auto* ps = fx->AddComponent<ParticleSystem>(ParticleSystem::PresetPuff());
  MeshRenderer* r = ps->AttachRenderer();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(ps->AttachRenderer(), r);  // one renderer, however often asked
  // The renderer refers to the system's own mesh rather than a copy, so each rebuilt burst reaches
  // it without being handed over again.
  EXPECT_EQ(r->GetMesh(), &ps->mesh());
  EXPECT_FALSE(r->GetMaterial()->Lit());
  EXPECT_TRUE(r->GetMaterial()->Transparent());
  EXPECT_TRUE(r->Drawable());  // shown at creation, so the burst is playing
  // 30 frames are one second, by which time the puff has ended and its empty mesh leaves nothing
  // to draw.
  app.RunFrames(30);
  EXPECT_FALSE(r->Drawable());
}

}  // namespace
}  // namespace ff
