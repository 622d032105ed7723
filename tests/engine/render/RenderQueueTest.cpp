/*
 * Checks, without a GPU, which renderers and overlays a camera draws and in what order, when the
 * frame signature changes, and how 2D quads become draw commands. The fixture loads an empty scene
 * on a headless platform and puts a camera at z = -10; the scene tests add nodes to it, build a
 * RenderQueue and compare node names in draw order. Signature tests instead compare each value
 * with the one before, so their steps depend on their order. The last tests use DrawList2D and
 * NullRenderer directly, with no scene.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "render/Camera.h"
#include "render/DrawList2D.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "render/OverlayDrawer.h"
#include "render/Redraw.h"
#include "render/RenderQueue.h"
#include "scene/Node.h"

namespace ff {
namespace {

// The vertices lie at z = 0 with normals towards the camera, so a node's own z decides its
// distance when sorting.
std::shared_ptr<Mesh> Triangle() {
  auto m = std::make_shared<Mesh>();
  m->vertices = {{{0, 0, 0}, {0, 0, -1}, {}}, {{1, 0, 0}, {0, 0, -1}, {}}, {{0, 1, 0}, {0, 0, -1}, {}}};
  m->indices = {0, 1, 2};
  return m;
}

struct RenderFixture : ::testing::Test {
  // Owns the scene, and through it the nodes and components that the raw pointers below refer to;
  // they are filled in by SetUp and must not be deleted here.
  App app{AppOptions{}, std::make_unique<HeadlessPlatform>(540, 960)};
  Scene* scene = nullptr;
  Camera* camera = nullptr;
  std::shared_ptr<Mesh> mesh = Triangle();

  void SetUp() override {
    app.Scenes().Register("Test", [](Scene&) {});
    app.Scenes().LoadScene("Test");
    scene = app.Scenes().ActiveScene();
    Node* cam = scene->CreateNode("camera");
    cam->SetPosition({0, 0, -10});  // looking along +z at the origin
    camera = cam->AddComponent<Camera>();
  }

  // Every renderer made here shares the fixture's one mesh, so bumping that mesh's version affects
  // them all. A test that needs different geometry must copy the mesh first.
  MeshRenderer* Add(const char* name, Vec3 pos, int layer = 0, std::shared_ptr<Material> mat = nullptr) {
    Node* n = scene->CreateNode(name);
    n->SetPosition(pos);
    n->SetLayer(layer);
    return n->AddComponent<MeshRenderer>(mesh, std::move(mat));
  }
};

std::vector<std::string> Names(const std::vector<RenderItem>& items) {
  std::vector<std::string> out;
  for (const RenderItem& i : items) out.push_back(i.renderer->GetNode().Name());
  return out;
}

TEST_F(RenderFixture, CameraDrawsOnlyActiveEnabledRenderersOnItsLayers) {
  Add("board", {0, 0, 0}, 0);
  Add("uiFood", {0, 0, 0}, 5);
  Add("giftFood", {0, 0, 0}, 10);
  Add("hidden", {0, 0, 0}, 0)->GetNode().SetActive(false);
  Add("disabled", {0, 0, 0}, 0)->SetEnabled(false);
  // Active and enabled, but with no triangles to draw, so it must stay out of the queue.
  Add("empty", {0, 0, 0}, 0)->SetMesh(std::make_shared<Mesh>());
  Node* parent = scene->CreateNode("closedPage");
  // The child keeps its own active flag; it must be left out because of its inactive parent.
  parent->SetActive(false);
  Node* child = parent->CreateChild("underClosedPage");
  child->AddComponent<MeshRenderer>(mesh);

  struct Case {
    uint32_t mask;
    std::vector<std::string> drawn;
  };
  // Bit n of the mask stands for layer n. For example ~(1u << 5 | 1u << 10) clears bits 5 and 10
  // and leaves the board on layer 0. All the nodes share one position, so the expected lists also
  // rely on ties keeping creation order, whatever order the mask's bits are written in.
  const Case cases[] = {
      {0xffffffffu, {"board", "uiFood", "giftFood"}},
      {~(1u << 5 | 1u << 10), {"board"}},
      {1u << 5, {"uiFood"}},
      {1u << 10 | 1u << 5, {"uiFood", "giftFood"}},
      {0, {}},
  };
  for (const Case& c : cases) {
    camera->SetCullingMask(c.mask);
    RenderQueue q;
    q.Build(*camera, camera->CullingMask());
    EXPECT_EQ(Names(q.Opaque()), c.drawn) << "mask " << std::hex << c.mask;
    EXPECT_TRUE(q.Transparent().empty());
  }
}

TEST_F(RenderFixture, OpaqueFrontToBackTransparentBackToFrontBySortingOrder) {
  auto faded = std::make_shared<Material>();
  faded->SetAlpha(0.5f);
  auto glow = std::make_shared<Material>();
  // Additive blending alone puts a material in the transparent pass, even at full alpha.
  glow->SetBlend(BlendMode::Additive);
  // From the camera at z = -10 the opaque distances are 15, 5 and 10, hence near, mid, far. Among
  // the transparent items of sorting order 0, farFaded is at 14, midGlow at 11 and nearFaded at 7,
  // so they are drawn in that order, between farBelow at order -1 and nearOnTop at order 1.
  Add("farOpaque", {0, 0, 5});
  Add("nearOpaque", {0, 0, -5});
  Add("midOpaque", {0, 0, 0});
  Add("nearFaded", {0, 0, -3}, 0, faded);
  Add("farFaded", {0, 0, 4}, 0, faded);
  Add("midGlow", {0, 0, 1}, 0, glow);
  MeshRenderer* onTop = Add("nearOnTop", {0, 0, -6}, 0, faded);
  onTop->SetSortingOrder(1);
  MeshRenderer* below = Add("farBelow", {0, 0, 9}, 0, faded);
  below->SetSortingOrder(-1);

  RenderQueue q;
  q.Build(*camera, camera->CullingMask());
  EXPECT_EQ(Names(q.Opaque()), (std::vector<std::string>{"nearOpaque", "midOpaque", "farOpaque"}));
  EXPECT_EQ(Names(q.Transparent()),
            (std::vector<std::string>{"farBelow", "farFaded", "midGlow", "nearFaded", "nearOnTop"}));

  // Fading back to full alpha moves a model back into the opaque pass.
  faded->SetAlpha(1);
  // The same queue is built again, so Build has to drop its earlier items. The four faded models
  // join the three opaque ones, giving 7, while the glow stays transparent because of its blend
  // mode.
  q.Build(*camera, camera->CullingMask());
  EXPECT_EQ(q.Opaque().size(), 7u);
  EXPECT_EQ(Names(q.Transparent()), (std::vector<std::string>{"midGlow"}));
}

TEST_F(RenderFixture, TransparentSortFollowsCameraNotCreationOrder) {
  auto faded = std::make_shared<Material>();
  faded->SetAlpha(0.4f);
  // "a" is 12 units from the camera and "b" is 8. Seen from z = 10 the distances swap, so "b" must
  // come first.
  Add("a", {0, 0, 2}, 0, faded);
  Add("b", {0, 0, -2}, 0, faded);
  RenderQueue q;
  q.Build(*camera, camera->CullingMask());
  EXPECT_EQ(Names(q.Transparent()), (std::vector<std::string>{"a", "b"}));
  // Turn the camera round to look from the other side: the order flips.
  camera->GetNode().SetPosition({0, 0, 10});
  // Half a turn about y makes the camera look along -z; without it both models would be behind it.
  camera->GetNode().SetEulerAngles({0, 180, 0});
  q.Build(*camera, camera->CullingMask());
  EXPECT_EQ(Names(q.Transparent()), (std::vector<std::string>{"b", "a"}));
}

TEST_F(RenderFixture, SortUsesMeshBoundsCentreNotNodeOrigin) {
  auto faded = std::make_shared<Material>();
  faded->SetAlpha(0.4f);
  // Node at z = 0 whose geometry sits far behind it.
  auto farGeometry = std::make_shared<Mesh>(*mesh);
  // Only the copy is shifted, to z = 8, which is 18 from the camera against 12 for "atTwo".
  // Sorting by node origin would give 10 against 12 and reverse the result.
  for (Vertex& v : farGeometry->vertices) v.position.z += 8;
  Node* n = scene->CreateNode("offsetMesh");
  n->AddComponent<MeshRenderer>(farGeometry, faded);
  Add("atTwo", {0, 0, 2}, 0, faded);
  RenderQueue q;
  q.Build(*camera, camera->CullingMask());
  EXPECT_EQ(Names(q.Transparent()), (std::vector<std::string>{"offsetMesh", "atTwo"}));
}

TEST_F(RenderFixture, CamerasDrawLowestDepthFirst) {
  Node* ui = scene->CreateNode("uiCamera");
  Camera* uiCam = ui->AddComponent<Camera>();
  uiCam->SetDepth(2);
  Node* gift = scene->CreateNode("giftCamera");
  Camera* giftCam = gift->AddComponent<Camera>();
  giftCam->SetDepth(3);
  camera->SetDepth(-1);
  // Comparing the whole list also proves that no camera from an earlier test is still registered.
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{camera, uiCam, giftCam}));
  // Changing a depth after the list was read must reorder it on the next call.
  giftCam->SetDepth(-5);
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{giftCam, camera, uiCam}));
}

// An overlay whose answers are plain fields, so a test can change one between calls. Constructing
// it is enough for RenderQueue to find it; nothing here registers it by hand.
struct TestOverlay : OverlayDrawer {
  int layer = 5, order = 0;
  bool visible = true;
  uint64_t version = 1;
  int OverlayLayer() const override { return layer; }
  int OverlaySortOrder() const override { return order; }
  bool OverlayVisible() const override { return visible; }
  void DrawOverlay(const Camera&, DrawList2D& out) override { out.AddQuad(kNoTexture, {0, 0}, {10, 10}, {}); }
  uint64_t OverlayVersion() const override { return version; }
};

TEST_F(RenderFixture, OverlaysGoToCamerasDrawingTheirLayerInSortOrder) {
  // All but the board are on layer 5, so there the hidden one is left out by visibility alone, not
  // by the mask.
  TestOverlay page, popup, hidden, board;
  popup.order = 3;
  page.order = -2;
  hidden.visible = false;
  board.layer = 0;
  camera->SetCullingMask(1u << 5);
  EXPECT_EQ(RenderQueue::OverlaysFor(*camera), (std::vector<OverlayDrawer*>{&page, &popup}));
  camera->SetCullingMask(1u << 0);
  EXPECT_EQ(RenderQueue::OverlaysFor(*camera), (std::vector<OverlayDrawer*>{&board}));
}

TEST_F(RenderFixture, SignatureChangesWithWhatIsOnScreenOnly) {
  MeshRenderer* r = Add("piece", {0, 0, 0});
  auto mat = std::make_shared<Material>();
  r->SetMaterial(mat);
  TestOverlay overlay;
  Node* loose = scene->CreateNode("noRenderer");

  uint64_t last = RenderQueue::Signature(540, 960);
  // Moves the baseline on at every call, so each step is judged against the state just before it
  // and one failure does not spill into the next.
  auto changed = [&] {
    const uint64_t now = RenderQueue::Signature(540, 960);
    const bool c = now != last;
    last = now;
    return c;
  };
  EXPECT_FALSE(changed()) << "nothing happened";

  struct Step {
    const char* what;
    std::function<void()> act;
    bool redraws;
  };
  // Steps build on each other: setting grey again is a no-op only after the first, and the hidden
  // move needs the piece hidden. By the overlay steps the camera's mask is 1, without the
  // overlay's layer 5, and a redraw is still expected.
  const Step steps[] = {
      {"move the piece", [&] { r->GetNode().SetLocalPosition({1, 0, 0}); }, true},
      {"move its parent", [&] { r->GetNode().SetParent(loose); loose->SetLocalEulerAngles({0, 0, 30}); }, true},
      {"move a node with nothing drawn under it", [&] { scene->CreateNode("x")->SetLocalPosition({3, 3, 3}); }, false},
      {"edit the mesh", [&] { ++mesh->version; }, true},
      {"grey the material out", [&] { mat->SetGreyed(true); }, true},
      {"set the same value again", [&] { mat->SetGreyed(true); }, false},
      {"change its layer", [&] { r->GetNode().SetLayer(5); }, true},
      {"hide it", [&] { r->GetNode().SetActive(false); }, true},
      {"move it while hidden", [&] { r->GetNode().SetLocalPosition({2, 0, 0}); }, false},
      {"show it", [&] { r->GetNode().SetActive(true); }, true},
      {"move the camera", [&] { camera->GetNode().SetLocalPosition({0, 1, -10}); }, true},
      {"change the background", [&] { camera->SetBackgroundColor(Color::Hex(0xff0000)); }, true},
      {"change the culling mask", [&] { camera->SetCullingMask(1); }, true},
      {"bump the overlay", [&] { ++overlay.version; }, true},
      {"hide the overlay", [&] { overlay.visible = false; }, true},
      {"ask for a redraw", [] { Redraw::Request(); }, true},
      {"nothing", [] {}, false},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(changed(), s.redraws) << s.what;
  }
  // The swapped sizes have the same area, so width and height must count separately.
  EXPECT_NE(RenderQueue::Signature(540, 960), RenderQueue::Signature(960, 540)) << "a resize redraws";
}

TEST(DrawList2D, MergesRunsAndSplitsOnTextureBlendAndClip) {
  DrawList2D d;
  d.AddQuad(kNoTexture, {0, 0}, {10, 10}, {});
  d.AddQuad(kNoTexture, {10, 0}, {20, 10}, {});
  d.AddQuad(7, {0, 0}, {10, 10}, {});
  d.AddQuad(7, {0, 0}, {10, 10}, {}, {0, 0}, {1, 1}, Blend2D::Additive);
  d.PushClip({0, 0, 100, 100});
  d.AddQuad(7, {0, 0}, {10, 10}, {}, {0, 0}, {1, 1}, Blend2D::Additive);
  d.PushClip({50, 50, 100, 100});
  // The quad lies wholly outside the inner clip, yet it still gets a command and its vertices;
  // clipping is left to the drawing.
  d.AddQuad(7, {0, 0}, {10, 10}, {}, {0, 0}, {1, 1}, Blend2D::Additive);
  d.PopClip();
  // Meshes must be drawn between the quads around them, so the next quad cannot join an earlier
  // run even though its texture, blend and clip equal those of c[3].
  d.AddMeshes(1u << 5);
  d.AddQuad(7, {0, 0}, {10, 10}, {}, {0, 0}, {1, 1}, Blend2D::Additive);
  d.PopClip();

  const auto& c = d.Commands();
  ASSERT_EQ(c.size(), 7u);
  EXPECT_EQ(c[0].indexCount, 12u);
  EXPECT_EQ(c[1].texture, 7u);
  EXPECT_EQ(c[2].blend, Blend2D::Additive);
  EXPECT_FALSE(c[2].clipped);
  EXPECT_TRUE(c[3].clipped);
  EXPECT_EQ(c[4].clip, (PixelRect{50, 50, 50, 50})) << "nested clips intersect";
  EXPECT_EQ(c[5].kind, DrawCommand2D::Kind::Meshes);
  EXPECT_EQ(c[5].layerMask, 1u << 5);
  EXPECT_EQ(c[6].clip, (PixelRect{0, 0, 100, 100})) << "after a mesh block a new run starts";
  // Seven quads of four vertices each.
  EXPECT_EQ(d.Vertices().size(), 28u);
  EXPECT_EQ(c[6].firstIndex + c[6].indexCount, d.Indices().size());
}

TEST(DrawList2D, QuadPutsFirstUvAtTopLeftAndDropsBadTriangles) {
  DrawList2D d;
  d.AddQuad(3, {10, 20}, {30, 60}, {}, {0.25f, 0.5f}, {0.75f, 1.0f});
  const auto& v = d.Vertices();
  const auto& idx = d.Indices();
  // Walking the indices checks the vertices that triangles really use, whatever order the quad
  // stores its corners in. y grows upwards, so the top-left corner is (10, 60).
  for (uint32_t i : idx) {
    if (v[i].position == Vec2(10, 60)) {
      EXPECT_EQ(v[i].uv, Vec2(0.25f, 0.5f));  // top-left
    }
    if (v[i].position == Vec2(30, 20)) {
      EXPECT_EQ(v[i].uv, Vec2(0.75f, 1.0f));  // bottom-right
    }
  }
  DrawList2D bad;
  const Vertex2D three[3] = {};
  // With three vertices the valid indices are 0 to 2. The second triangle names 3 and is dropped
  // whole, leaving three indices.
  const uint32_t outOfRange[6] = {0, 1, 2, 0, 1, 3};
  bad.AddTriangles(kNoTexture, three, outOfRange);
  ASSERT_EQ(bad.Commands().size(), 1u);
  EXPECT_EQ(bad.Commands()[0].indexCount, 3u);
  const uint32_t onlyBad[3] = {5, 6, 7};
  DrawList2D none;
  // When no triangle survives, no empty command may be left behind.
  none.AddTriangles(kNoTexture, three, onlyBad);
  EXPECT_TRUE(none.Empty());
}

TEST(NullRendererTextures, HandlesAreCheckedAndSizesKept) {
  NullRenderer r;
  EXPECT_EQ(Renderer::Current(), &r);
  const TextureHandle a = r.CreateTexture(64, 32, TextureFormat::R8, nullptr);
  EXPECT_NE(a, kNoTexture);
  EXPECT_EQ(r.CreateTexture(0, 32, TextureFormat::RGBA8, nullptr), kNoTexture);
  const uint8_t px[16] = {};
  // The patch just fits: 60 + 4 = 64 and 28 + 4 = 32. Starting at x = 61 it would reach 65.
  EXPECT_TRUE(r.UpdateTexture(a, 60, 28, 4, 4, px));
  EXPECT_FALSE(r.UpdateTexture(a, 61, 28, 4, 4, px)) << "outside the texture";
  r.DestroyTexture(a);
  // The area would fit, so the refusal comes from the destroyed handle.
  EXPECT_FALSE(r.UpdateTexture(a, 0, 0, 1, 1, px));
}

}  // namespace
}  // namespace ff
