#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include "platform/App.h"
#include "platform/SdlPlatform.h"
#include "render/Camera.h"
#include "render/DrawList2D.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "render/OverlayDrawer.h"
#include "render/Redraw.h"
#include "scene/Node.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectMask.h"
#include "ui/RectTransform.h"
#include "ui/UiMeshes.h"

namespace ff {
namespace {

constexpr int kW = 200, kH = 400;

// A flat square facing the camera (normal -z), counter-clockwise as the camera sees it.
std::shared_ptr<Mesh> Square(float half, Color c) {
  auto m = std::make_shared<Mesh>();
  const Vec3 n(0, 0, -1);
  m->vertices = {{{-half, -half, 0}, n, c}, {{half, -half, 0}, n, c}, {{half, half, 0}, n, c}, {{-half, half, 0}, n, c}};
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}

struct Rgb {
  int r, g, b;
};
Rgb Unpack(uint32_t p) { return {int(p >> 24), int(p >> 16 & 255), int(p >> 8 & 255)}; }

struct TestOverlay : OverlayDrawer {
  std::function<void(DrawList2D&)> draw;
  uint64_t version = 1;
  int OverlayLayer() const override { return 5; }
  uint32_t OverlayMeshLayers() const override { return 1u << 5; }
  void DrawOverlay(const Camera&, DrawList2D& out) override { draw(out); }
  uint64_t OverlayVersion() const override { return version; }
};

// Renders into SDL's offscreen driver (no display needed), reading every frame back.
struct GlFixture : ::testing::TestWithParam<int> {
  std::unique_ptr<App> app;
  SdlPlatform* platform = nullptr;
  Scene* scene = nullptr;
  Camera* camera = nullptr;

  void SetUp() override {
    AppOptions o;
    o.offscreen = true;
    o.width = kW;
    o.height = kH;
    o.screenshot = "kept";  // keep frames for reading back
    std::string error;
    auto p = SdlPlatform::Create(o, error);
    if (!p) GTEST_SKIP() << "no GL ES 3 context here: " << error;
    platform = p.get();
    platform->Gl().SetSamples(GetParam());
    app = std::make_unique<App>(o, std::move(p));
    app->Scenes().Register("T", [](Scene&) {});
    app->Scenes().LoadScene("T");
    scene = app->Scenes().ActiveScene();
    Node* cam = scene->CreateNode("camera");
    cam->SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(10);  // 20 units tall, 10 wide at 200x400
    camera->SetBackgroundColor(Color(0, 0, 1));
  }

  MeshRenderer* Add(Vec3 pos, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat = nullptr, int layer = 0) {
    Node* n = scene->CreateNode("piece");
    n->SetPosition(pos);
    n->SetLayer(layer);
    return n->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
  }
  GlRenderer& Gl() { return platform->Gl(); }
  Rgb At(int x, int y) { return Unpack(Gl().KeptPixel(x, y)); }
  void Frame() { app->RunFrames(1); }
  // A canvas drawn by its own camera over the main one; models placed in the UI sit on
  // layer 5, which the main camera leaves out.
  Node* UiCanvas() {
    camera->SetCullingMask(~(1u << 5));
    Node* canvasNode = scene->CreateNode("Canvas");
    auto* canvas = canvasNode->AddComponent<Canvas>();
    auto* uiCam = scene->CreateNode("UI Camera")->AddComponent<Camera>();
    uiCam->SetDepth(1);
    canvas->UseUiCamera(*uiCam);
    return canvasNode;
  }
};

auto unlit(Color c = Color()) {
  auto m = std::make_shared<Material>(c);
  m->SetLit(false);
  return m;
}

TEST_P(GlFixture, WorldUpIsScreenTopAndGreyedLooksGrey) {
  Add({0, 5, 0}, Square(2, Color(1, 0, 0)), unlit());  // top half
  auto greyed = unlit();
  greyed->SetGreyed(true);
  Add({0, -5, 0}, Square(2, Color(1, 0.8f, 0)), greyed);  // bottom half
  Frame();
  ASSERT_TRUE(Gl().LastFrameDrawn());
  // Row 300 of 400 (from the bottom) is world y = +5.
  const Rgb top = At(100, 300), bottom = At(100, 100), corner = At(2, 2);
  EXPECT_GT(top.r, 240);
  EXPECT_LT(top.g, 10);
  EXPECT_EQ(corner.b, 255) << "background";
  EXPECT_LT(std::abs(bottom.r - bottom.g), 30) << "greyed is desaturated";
  EXPECT_LT(bottom.r, 160) << "greyed is darkened";
}

TEST_P(GlFixture, TransparentBlendsOverOpaqueAndDepthHidesWhatIsBehind) {
  Add({0, 0, 0}, Square(3, Color(1, 1, 1)), unlit());
  auto half = unlit(Color(1, 0, 0, 0.5f));
  Add({0, 0, -1}, Square(1, Color(1, 1, 1)), half);   // in front: blended
  Add({0, 6, 1}, Square(1, Color(0, 1, 0)), unlit());  // behind nothing: visible
  Add({4, 6, 2}, Square(1, Color(1, 0, 1)), unlit());
  Add({4, 6, 1}, Square(1, Color(0, 1, 1)), unlit());  // nearer, drawn later: wins
  Frame();
  const Rgb mid = At(100, 200);
  EXPECT_GT(mid.r, 240);
  EXPECT_NEAR(mid.g, 128, 8);
  const Rgb overlap = At(100 + 40, 200 + 60);
  EXPECT_EQ(overlap.r, 0) << "the nearer cyan square covers the magenta one";
  EXPECT_EQ(Gl().DrawCalls(), 5);
}

TEST_P(GlFixture, BackFacesShowOnlyOnDoubleSidedMaterialsAndEachKeepsItsColour) {
  auto twoSided = std::make_shared<Material>(Color(1, 0, 0));
  twoSided->SetDoubleSided(true);
  // Turned away from the camera: one drawn from behind, one culled; then a one-sided
  // square after the two-sided one, so the material switch between programs shows.
  Add({0, 5, 0}, Square(2, Color(1, 1, 1)), twoSided)->GetNode().SetEulerAngles({0, 180, 0});
  Add({0, 0, 0}, Square(2, Color(1, 1, 1)), unlit(Color(0, 1, 0)))->GetNode().SetEulerAngles({0, 180, 0});
  Add({0, -5, 0}, Square(2, Color(1, 1, 1)), unlit(Color(0, 1, 0)));
  Add({3, -5, 0}, Square(1, Color(1, 1, 1)), twoSided);
  Frame();
  const Rgb back = At(100, 300), culled = At(100, 200), front = At(100, 100), again = At(160, 100);
  EXPECT_GT(back.r, back.g + 30);
  EXPECT_GT(back.r, back.b + 30) << "the back of a double-sided square is drawn, lit, in its colour";
  EXPECT_EQ(culled.b, 255) << "a one-sided square seen from behind is culled";
  EXPECT_EQ(front.g, 255);
  EXPECT_EQ(front.r, 0);
  EXPECT_GT(again.r, again.g + 30);
}

TEST_P(GlFixture, StillFramesAreSkippedAndMeshesUploadOnce) {
  MeshRenderer* r = Add({0, 0, 0}, Square(2, Color(1, 0, 0)), unlit());
  Frame();
  EXPECT_TRUE(Gl().LastFrameDrawn());
  const int uploads = Gl().MeshUploads();
  for (int i = 0; i < 3; ++i) {
    Frame();
    EXPECT_FALSE(Gl().LastFrameDrawn()) << "nothing changed";
  }
  r->GetNode().SetLocalPosition({1, 0, 0});
  Frame();
  EXPECT_TRUE(Gl().LastFrameDrawn()) << "moved";
  EXPECT_EQ(Gl().MeshUploads(), uploads) << "moving does not re-upload";
  for (Vertex& v : r->GetMesh()->vertices) v.color = Color(0, 1, 0);
  ++r->GetMesh()->version;
  Frame();
  EXPECT_TRUE(Gl().LastFrameDrawn());
  EXPECT_EQ(Gl().MeshUploads(), uploads + 1);
  EXPECT_GT(At(120, 200).g, 240) << "the new version is drawn";
  // A new mesh at the address of a freed one, same version: still uploaded afresh.
  r->SetMesh(nullptr);
  Frame();
  r->SetMesh(Square(2, Color(0, 0, 0)));
  Frame();
  EXPECT_LT(At(120, 200).g, 10);
}

TEST_P(GlFixture, OverlayDrawsTexturedTrianglesAndPlacesMeshesInItsOrder) {
  // The layer-5 square is drawn by the overlay, over its panel and under its badge.
  TestOverlay overlay;
  const uint8_t coverage[4] = {0, 255, 255, 0};  // 2x2 glyph-like alpha
  const TextureHandle glyph = Gl().CreateTexture(2, 2, TextureFormat::R8, coverage, false);
  ASSERT_NE(glyph, kNoTexture);
  overlay.draw = [&](DrawList2D& d) {
    d.AddQuad(kNoTexture, {0, 0}, {kW, kH}, Color(1, 1, 1, 1));   // panel
    d.AddMeshes(1u << 5);                                           // the model
    d.AddQuad(kNoTexture, {0, 0}, {40, 40}, Color(0, 1, 0, 1));    // badge, bottom-left
    d.AddQuad(glyph, {150, 350}, {200, 400}, Color(1, 0, 0, 1));  // glyph, top-right
    d.PushClip({0, 0, 10, 10});
    d.AddQuad(kNoTexture, {0, 0}, {40, 40}, Color(0, 0, 0, 1));    // clipped to 10x10
    d.PopClip();
  };
  // The overlay claims layer 5: the camera's own pass leaves the model out.
  camera->SetCullingMask(1u << 5);
  Add({0, 0, 0}, Square(4, Color(1, 0, 0)), unlit(), 5);
  Frame();
  EXPECT_EQ(At(100, 200).r, 255);
  EXPECT_EQ(At(100, 200).g, 0) << "model over the panel";
  EXPECT_EQ(At(100, 380).g, 255) << "panel around the model";
  EXPECT_EQ(At(20, 20).g, 255) << "badge over everything";
  EXPECT_EQ(At(5, 5).g, 0) << "clipped black quad inside its clip";
  // Glyph: top-left texel is transparent, top-right opaque (rows run top-down).
  EXPECT_EQ(At(160, 390).g, 255) << "transparent texel shows the panel";
  EXPECT_EQ(At(190, 390).g, 0) << "opaque texel in red";
  const int calls = Gl().DrawCalls();
  EXPECT_EQ(calls, 5);
  Frame();
  EXPECT_FALSE(Gl().LastFrameDrawn());
  ++overlay.version;
  Frame();
  EXPECT_TRUE(Gl().LastFrameDrawn()) << "a changed overlay redraws";
}

TEST_P(GlFixture, TwoOpenPagesEachDrawOnlyTheirOwnModels) {
  // A page with a model and, over it, a second full-screen page with a model of its own
  // (an offer over a reward screen): the second page hides the first page's model.
  Node* canvasNode = UiCanvas();
  auto page = [&](const char* name, Color panel, Color model, Vec3 modelAt) {
    Node* p = canvasNode->CreateChild(name);
    p->AddComponent<RectTransform>()->Stretch();
    p->AddComponent<Image>()->SetColor(panel);
    p->AddComponent<UiMeshes>(1u << 5);
    Node* m = p->CreateChild("model");
    m->SetLayer(5);
    m->AddComponent<MeshRenderer>(Square(1, model), unlit());
    m->SetLocalScale(Vec3(160));  // 30 pixels across at this screen's canvas scale
    m->SetPosition(modelAt);      // a UI node's world position is its screen pixel
    return p;
  };
  page("under", Color(1, 1, 1), Color(1, 0, 0), {50, 200, 0});
  Node* over = page("over", Color(0, 1, 0), Color(0, 0, 1), {150, 200, 0});
  Frame();
  EXPECT_EQ(At(50, 200).r, 0) << "the covered page's model stays covered";
  EXPECT_EQ(At(50, 200).g, 255);
  EXPECT_EQ(At(150, 200).b, 255) << "the top page's model over its panel";
  EXPECT_EQ(At(150, 200).g, 0);
  over->SetActive(false);
  Frame();
  EXPECT_EQ(At(50, 200).r, 255) << "uncovered, the first page shows its model";
  const Rgb closed = At(150, 200);
  EXPECT_TRUE(closed.r == 255 && closed.g == 255) << "white panel where the closed page's model was";
}

TEST_P(GlFixture, ModelsUnderAMaskAreCutToItsRectangle) {
  // A scroll view's viewport over the top half of the screen, and a tile's model reaching
  // across its bottom edge: only the part inside the viewport is drawn.
  Node* canvasNode = UiCanvas();
  Node* page = canvasNode->CreateChild("page");
  page->AddComponent<RectTransform>()->Stretch();
  page->AddComponent<Image>()->SetColor(Color(1, 1, 1));
  Node* view = page->CreateChild("viewport");
  auto* rt = view->AddComponent<RectTransform>();
  rt->SetAnchors({0, 0.5f}, {1, 1});
  rt->SetSizeDelta({0, 0});
  view->AddComponent<RectMask>();
  Node* tile = view->CreateChild("tile");
  tile->AddComponent<RectTransform>()->Stretch();
  tile->AddComponent<UiMeshes>(1u << 5);
  Node* m = tile->CreateChild("model");
  m->SetLayer(5);
  m->AddComponent<MeshRenderer>(Square(1, Color(1, 0, 0)), unlit());
  m->SetLocalScale(Vec3(320));  // 60 pixels across
  m->SetPosition({100, 200, 0});  // centred on the viewport's bottom edge
  Frame();
  EXPECT_EQ(At(100, 220).r, 255) << "inside the viewport the model shows";
  EXPECT_EQ(At(100, 220).g, 0);
  const Rgb below = At(100, 180);
  EXPECT_TRUE(below.r == 255 && below.g == 255 && below.b == 255) << "below it the page shows through";
  // Scrolled out of the viewport altogether, nothing of it is drawn.
  m->SetPosition({100, 100, 0});
  Frame();
  const Rgb gone = At(100, 100);
  EXPECT_TRUE(gone.r == 255 && gone.g == 255 && gone.b == 255);
}

TEST_P(GlFixture, EdgesAreSmoothedOnlyWithMultisampling) {
  Add({0, 0, 0}, Square(4, Color(1, 0, 0)), unlit())->GetNode().SetEulerAngles({0, 0, 30});
  Frame();
  ASSERT_TRUE(Gl().LastFrameDrawn());
  std::set<uint32_t> colours;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) colours.insert(Gl().KeptPixel(x, y) >> 8);
  if (Gl().Samples() > 1)
    EXPECT_GT(colours.size(), 2u) << "blended edge pixels";
  else
    EXPECT_EQ(colours.size(), 2u) << "only the square and the background";
}

// Drawn in parts, each frame must come out as drawn whole: every pixel of it.
TEST_P(GlFixture, AFrameDrawnInPartsEqualsTheSameFrameDrawnWhole) {
  ASSERT_TRUE(Gl().PreservesFrames()) << "an offscreen surface keeps its pixels";
  camera->SetOrthographic(false);  // a perspective view, as the board's
  camera->SetFieldOfView(60);
  Add({0, 0, 0}, Square(9, Color(0.2f, 0.6f, 0.3f)));  // lit backdrop
  MeshRenderer* mover = Add({-2, 3, -1}, Square(1.5f, Color(1, 0, 0)));
  MeshRenderer* turner = Add({2, -4, -1}, Square(1, Color(1, 1, 0)), unlit());
  Color fade(1, 1, 1, 0.5f);
  auto glass = std::make_shared<Material>(fade);
  Add({1, 1, -2}, Square(1.2f, Color(0, 0, 1)), glass);
  TestOverlay overlay;
  float x = 10;
  int segments = 4;
  overlay.draw = [&](DrawList2D& d) {
    d.AddQuad(kNoTexture, {0, 0}, {kW, 60}, Color(1, 1, 1, 0.6f));      // a still bar
    d.AddQuad(kNoTexture, {x, 300}, {x + 30, 330}, Color(1, 0, 1, 0.8f));  // a moving chip
    // A fan whose triangle count changes, as a rounded corner does when it scales.
    std::vector<Vertex2D> v{{{150, 150}, {0, 0}, Color(0, 0, 0, 1)}};
    std::vector<uint32_t> idx;
    for (int i = 0; i <= segments; ++i) {
      const float a = i * 1.5708f / segments;
      v.push_back({{150 + 30 * std::cos(a), 150 + 30 * std::sin(a)}, {0, 0}, Color(0, 0, 0, 1)});
      if (i > 0) idx.insert(idx.end(), {0u, static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)});
    }
    d.AddTriangles(kNoTexture, v, idx);
    d.AddQuad(kNoTexture, {0, 380}, {kW, kH}, Color(0.3f, 0.3f, 0.3f, 1));  // after it, still
  };
  Frame();
  const int64_t whole = static_cast<int64_t>(kW) * kH;
  auto pixels = [&] {
    std::vector<uint32_t> out;
    for (int py = 0; py < kH; ++py)
      for (int px = 0; px < kW; ++px) out.push_back(Gl().KeptPixel(px, py));
    return out;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"a mesh moves", [&] { mover->GetNode().SetLocalPosition({-1, 2.5f, -1}); }},
      {"a mesh turns", [&] { turner->GetNode().SetEulerAngles({0, 0, 20}); }},
      {"a see-through mesh fades", [&] { fade.a = 0.3f, glass->SetBaseColor(fade); }},
      {"a 2D chip moves", [&] { x = 90, ++overlay.version; }},
      {"a 2D shape gains triangles", [&] { segments = 9, ++overlay.version; }},
      {"both at once", [&] { x = 40, segments = 5, ++overlay.version, mover->GetNode().SetLocalPosition({-3, 1, -1}); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    Frame();
    ASSERT_TRUE(Gl().LastFrameDrawn());
    EXPECT_GT(Gl().RedrawnPixels(), 0);
    EXPECT_LT(Gl().RedrawnPixels(), whole / 2) << "only the parts that changed";
    const std::vector<uint32_t> inParts = pixels();
    Gl().SetPreservesFrames(false);
    Redraw::Request();
    Frame();
    EXPECT_EQ(Gl().RedrawnPixels(), whole);
    const std::vector<uint32_t> drawnWhole = pixels();
    size_t differ = 0;
    for (size_t i = 0; i < inParts.size(); ++i) differ += inParts[i] != drawnWhole[i];
    EXPECT_EQ(differ, 0u);
    Gl().SetPreservesFrames(true);
    Redraw::Request();
    Frame();  // whole again: the next step starts from a known frame
  }
  // Nothing changed but the redraw counter: nothing is redrawn.
  Redraw::Request();
  Frame();
  EXPECT_EQ(Gl().RedrawnPixels(), 0);
}

// Straight into the window, and through a 4x multisampled target resolved into it.
INSTANTIATE_TEST_SUITE_P(Samples, GlFixture, ::testing::Values(0, 4),
                         [](const auto& info) { return info.param ? "msaa" + std::to_string(info.param) : std::string("direct"); });

}  // namespace
}  // namespace ff
