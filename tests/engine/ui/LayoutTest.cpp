#include "UiFixture.h"

namespace ff {
namespace {

struct ScreenCase {
  int w, h;
  float match;
  float scale;
  UiRect topBar;     // anchored top centre, 400 x 100, 50 below the top
  UiRect bottomBar;  // stretched along the bottom, 200 high
  UiRect corner;     // anchored bottom-left, 100 x 100 at (20, 20), pivot at its corner
};

class LayoutTable : public UiFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LayoutTable, AnchorsFollowTheScreenAndTheCanvasScales) {
  const ScreenCase c = GetParam();
  canvas->SetMatchWidthOrHeight(c.match);
  SetScreen(c.w, c.h);
  Node* top = Element("top", {0.5f, 1}, {400, 100}, {0, -50});
  Node* bottom = root->CreateChild("bottom");
  auto* b = bottom->AddComponent<RectTransform>();
  b->SetAnchors({0, 0}, {1, 0});
  b->SetPivot({0.5f, 0});
  b->SetSizeDelta({0, 200});
  Node* corner = Element("corner", {0, 0}, {100, 100}, {20, 20});

  EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
  ExpectRect(top->GetComponent<RectTransform>()->ScreenRect(), c.topBar);
  ExpectRect(b->ScreenRect(), c.bottomBar);
  ExpectRect(corner->GetComponent<RectTransform>()->ScreenRect(), c.corner);
  // Canvas units stay at the design width whatever the screen.
  ExpectRect(b->CanvasRect(), {0, 0, c.w / c.scale, 200}, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LayoutTable,
    ::testing::Values(
        ScreenCase{1080, 1920, 0, 1, {340, 1770, 400, 100}, {0, 0, 1080, 200}, {20, 20, 100, 100}},
        ScreenCase{540, 960, 0, 0.5f, {170, 885, 200, 50}, {0, 0, 540, 100}, {10, 10, 50, 50}},
        // Taller than the design: same width, the top bar stays under the top edge.
        ScreenCase{1080, 2340, 0, 1, {340, 2190, 400, 100}, {0, 0, 1080, 200}, {20, 20, 100, 100}},
        ScreenCase{1440, 2560, 0, 4.0f / 3, {453.333f, 2360, 533.333f, 133.333f}, {0, 0, 1440, 266.667f},
                   {26.667f, 26.667f, 133.333f, 133.333f}},
        // Matching height instead: 2340 / 1920.
        ScreenCase{1080, 2340, 1, 1.21875f, {296.25f, 2157.1875f, 487.5f, 121.875f}, {0, 0, 1080, 243.75f},
                   {24.375f, 24.375f, 121.875f, 121.875f}}));

TEST_F(UiFixture, CornerElementUsesItsPivot) {
  Node* n = Element("n", {0, 0}, {100, 100}, {20, 20});
  auto* rt = n->GetComponent<RectTransform>();
  rt->SetPivot({0, 0});
  ExpectRect(rt->ScreenRect(), {20, 20, 100, 100});
  EXPECT_EQ(rt->AnchoredPosition(), Vec2(20, 20));
}

TEST_F(UiFixture, StretchedChildrenFollowTheirParentsSize) {
  Node* panel = Element("panel", {0.5f, 0.5f}, {600, 400});
  Node* inner = panel->CreateChild("inner");
  auto* rt = inner->AddComponent<RectTransform>();
  rt->Stretch(20);
  ExpectRect(rt->ScreenRect(), {260, 780, 560, 360});
  panel->GetComponent<RectTransform>()->SetSizeDelta({800, 400});
  ExpectRect(rt->ScreenRect(), {160, 780, 760, 360});
}

TEST_F(UiFixture, ANodeMoveFromOutsideBecomesTheAnchoredPositionAndSurvivesAResize) {
  Node* n = Element("n", {0.5f, 1}, {100, 100}, {0, -100});
  auto* rt = n->GetComponent<RectTransform>();
  rt->ScreenRect();
  // What a tween or a world move does: move the node itself.
  n->SetPosition(n->Position() + Vec3(0, -40, 0));
  EXPECT_EQ(rt->AnchoredPosition(), Vec2(0, -140));
  SetScreen(1080, 2340);
  ExpectRect(rt->ScreenRect(), {490, 2340 - 140 - 100, 100, 100});  // pivot at the top edge
  EXPECT_FLOAT_EQ(n->Position().y, 2340 - 140);
}

TEST_F(UiFixture, UiWorldPositionsAreScreenPixels) {
  SetScreen(540, 960);
  Node* n = Element("n", {0.5f, 0.5f}, {100, 100}, {200, 0});
  n->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_FLOAT_EQ(n->Position().x, 270 + 100);
  EXPECT_FLOAT_EQ(n->Position().y, 480);
  // A local move is in canvas units, a world move in pixels.
  n->SetLocalPosition(n->LocalPosition() + Vec3(100, 0, 0));
  EXPECT_FLOAT_EQ(n->Position().x, 370 + 50);
}

TEST_F(UiFixture, ScreenPointsMapIntoAnElementsLocalSpace) {
  SetScreen(540, 960);
  Node* panel = Element("panel", {0.5f, 0.5f}, {400, 400}, {100, 0});
  panel->SetLocalScale({2, 2, 1});
  auto* rt = panel->GetComponent<RectTransform>();
  // The panel's pivot sits at (270 + 50, 480); canvas scale 0.5, panel scale 2.
  const Vec2 l = rt->ScreenToLocalPoint({320 + 30, 480 - 10});
  EXPECT_NEAR(l.x, 30, 1e-3f);
  EXPECT_NEAR(l.y, -10, 1e-3f);
  // A child at the pivot with that anchored position lands under the point.
  Node* marker = Element("marker", {0.5f, 0.5f}, {10, 10}, l, panel);
  EXPECT_NEAR(marker->Position().x, 350, 1e-3f);
  EXPECT_NEAR(marker->Position().y, 470, 1e-3f);
}

}  // namespace
}  // namespace ff
