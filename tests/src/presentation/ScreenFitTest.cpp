/*
 * Checks the components that adapt layout, cameras, backgrounds, the drag threshold and the
 * frame-rate readout to the screen they run on. Screen wraps a headless app of a chosen size and
 * density; a test builds nodes in its active scene, adds the component and compares the numbers it
 * leaves behind. UIAutoFix, CameraAutoFix and BackGroundScaleFix have done their first fit when
 * AddComponent returns, so their inputs must be set before that call. After a change of screen
 * size, the first two fit again within one frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "input/EventSystem.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "presentation/BackGroundScaleFix.h"
#include "presentation/CameraAutoFix.h"
#include "presentation/DragThresholdUtil.h"
#include "presentation/FpsOverlay.h"
#include "presentation/UIAutoFix.h"
#include "render/Camera.h"
#include "scene/Node.h"
#include "scene/SceneManager.h"
#include "ui/Canvas.h"
#include "ui/Gui.h"
#include "ui/RectTransform.h"

namespace {

using ff::Vec3;

// A headless app on a screen of the given size, with an empty active scene.
struct Screen {
  std::unique_ptr<ff::App> app;
  Screen(int w, int h, float dpi = 440, bool showFps = false) {
    ff::AppOptions o;
    o.showFps = showFps;
    app = std::make_unique<ff::App>(o, std::make_unique<ff::HeadlessPlatform>(w, h, dpi));
    app->Scenes().Register("T", [](ff::Scene&) {});
    app->Scenes().LoadScene("T");
  }
  ff::Scene& S() { return *app->Scenes().ActiveScene(); }
};

// A screen size and whether the rule is in force there.
struct AutoFixCase {
  int w, h;
  bool moves;
};

class UIAutoFixTable : public ::testing::TestWithParam<AutoFixCase> {};

TEST_P(UIAutoFixTable, TopAndBottomElementsMoveDownOnlyOnTallerScreens) {
  const AutoFixCase c = GetParam();
  Screen screen(c.w, c.h);
  ff::Node* canvas = screen.S().CreateNode("Canvas");
  canvas->AddComponent<ff::Canvas>();
  auto element = [&](const char* name, ff::Vec2 anchor, ff::Vec2 pos) {
    ff::Node* n = canvas->CreateChild(name);
    auto* rt = n->AddComponent<ff::RectTransform>();
    rt->SetAnchor(anchor);
    rt->SetSizeDelta({300, 100});
    rt->SetAnchoredPosition(pos);
    return n;
  };
  ff::Node* top = element("top", {0.5f, 1}, {0, -40});
  ff::Node* bottom = element("bottom", {0.5f, 0}, {0, 40});
  ff::Node* above = element("above", {0.5f, 0.5f}, {0, 300});
  ff::Node* below = element("below", {0.5f, 0.5f}, {0, -300});
  ff::Node* centre = element("centre", {0.5f, 0.5f}, {0, 0});
  // Read before the fix is added, as it acts at once. `below` is read in local space because its
  // expected move is local; the others are compared in world space.
  const Vec3 t0 = top->Position(), b0 = bottom->Position(), a0 = above->Position(), l0 = below->LocalPosition(),
             c0 = centre->Position();

  // After the node comes the distance. The top entry also has a flag and an added height, which
  // takes it from 100 to 160 where the rule applies.
  std::vector<UIAdapt> list = {
      {AnchorPreSet::TOP, top, 120, true, 60},
      {AnchorPreSet::BUTTOM, bottom, 80},
      {AnchorPreSet::MIDDLE, above, 50},
      {AnchorPreSet::MIDDLE, below, 50},
      {AnchorPreSet::MIDDLE, centre, 50},
  };
  screen.S().CreateNode("fix")->AddComponent<UIAutoFix>(list);

  // Zeroes the expected moves where the rule is not in force, so one set of checks serves both
  // outcomes.
  const float k = c.moves ? 1.0f : 0.0f;
  // World y is in pixels, so the drop is 120 at either width. In canvas units, on a screen 720
  // wide, it is 120 x 1080 / 720 = 180, which takes the anchored y from -40 to -220.
  EXPECT_FLOAT_EQ(top->Position().y, t0.y - 120 * k);
  EXPECT_FLOAT_EQ(bottom->Position().y, b0.y - 80 * k);  // down, not up
  EXPECT_FLOAT_EQ(above->Position().y, a0.y + 50 * k);   // world move
  EXPECT_FLOAT_EQ(below->LocalPosition().y, l0.y - 50 * k);  // local move
  EXPECT_EQ(centre->Position(), c0);
  EXPECT_EQ(top->GetComponent<ff::RectTransform>()->SizeDelta(), ff::Vec2(300, 100 + 60 * k));
  // The move sticks: the layout takes it as the new anchored position (world moves are
  // pixels, anchored positions canvas units).
  EXPECT_NEAR(top->GetComponent<ff::RectTransform>()->AnchoredPosition().y, -40 - 120 * k * 1080 / c.w, 1e-3f);
}

// The sizes close in on the limit. 1080 x 2340 has height over width 2.1667 and moves, 750 x 1624
// has 2.1653 and stays, so the cut lies between the two. Resolution alone does not matter: 1440 x
// 2560 has more pixels but the design's 1.778.
INSTANTIATE_TEST_SUITE_P(Screens, UIAutoFixTable,
                         ::testing::Values(AutoFixCase{1080, 2340, true}, AutoFixCase{1080, 1920, false},
                                           AutoFixCase{750, 1334, false}, AutoFixCase{1440, 2560, false},
                                           AutoFixCase{720, 1600, true}, AutoFixCase{750, 1624, false},
                                           AutoFixCase{1200, 1920, false}));

TEST(UIAutoFix, AResizedScreenTakesTheRuleAgainFromTheLayoutAsBuilt) {
  Screen screen(1080, 2340);
  ff::Node* canvas = screen.S().CreateNode("Canvas");
  canvas->AddComponent<ff::Canvas>();
  ff::Node* top = canvas->CreateChild("top");
  auto* rt = top->AddComponent<ff::RectTransform>();
  rt->SetAnchor({0.5f, 1});
  rt->SetSizeDelta({300, 100});
  rt->SetAnchoredPosition({0, -40});
  screen.S().CreateNode("fix")->AddComponent<UIAutoFix>(std::vector<UIAdapt>{{AnchorPreSet::TOP, top, 120, true, 60}});
  auto& platform = *screen.app->Headless();
  // The design's shape: nothing moved. Tall again, at half the size: the same drop in the
  // layout, which is half the pixels.
  platform.SetScreenSize(1080, 1920);
  // One frame is enough for the new size to reach the layout.
  screen.app->RunFrames(1);
  EXPECT_NEAR(rt->AnchoredPosition().y, -40, 1e-3f);
  EXPECT_EQ(rt->SizeDelta(), ff::Vec2(300, 100));
  platform.SetScreenSize(540, 1170);
  screen.app->RunFrames(1);
  // Counted from the built -40 and not from the -160 of the first fit, so repeated resizing does
  // not add up. The height likewise is 100 + 60 again, not 220.
  EXPECT_NEAR(rt->AnchoredPosition().y, -40 - 120, 1e-3f);
  EXPECT_EQ(rt->SizeDelta(), ff::Vec2(300, 160));
}

TEST(UIAutoFix, AnEmptyListOrAMissingNodeIsHarmless) {
  Screen screen(1080, 2340);
  EXPECT_NO_FATAL_FAILURE(screen.S().CreateNode("a")->AddComponent<UIAutoFix>());
  // The screen is one where the rule is in force, so the null node is not passed over just because
  // nothing would move.
  EXPECT_NO_FATAL_FAILURE(screen.S().CreateNode("b")->AddComponent<UIAutoFix>(
      std::vector<UIAdapt>{{AnchorPreSet::TOP, nullptr, 100}}));
}

struct CameraCase {
  int w, h;
  bool orthographic;
  float before;  // size or field of view set before the fix
  float after;
};

class CameraAutoFixTable : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraAutoFixTable, NarrowPortraitScreensWidenTheView) {
  const CameraCase c = GetParam();
  Screen screen(c.w, c.h);
  ff::Node* n = screen.S().CreateNode("cam");
  auto* cam = n->AddComponent<ff::Camera>();
  cam->SetOrthographic(c.orthographic);
  if (c.orthographic) cam->SetOrthographicSize(c.before);
  else cam->SetFieldOfView(c.before);
  auto* fix = n->AddComponent<CameraAutoFix>();
  // The fix takes the camera from its own node, so the camera has to be added before it.
  EXPECT_EQ(fix->_camera, cam);
  // Width over height, 1080 / 1920; a smaller aspect means a narrower screen.
  EXPECT_FLOAT_EQ(fix->designAspect, 0.5625f);
  EXPECT_NEAR(c.orthographic ? cam->OrthographicSize() : cam->FieldOfView(), c.after, 1e-4f);
}

// The perspective rows that change start from 60, not from the 40 set before the fix: at 1080 x
// 2340 the result is 60 x 0.5625 / 0.4615 = 73.125, where 40 would give 48.75.
INSTANTIATE_TEST_SUITE_P(
    Screens, CameraAutoFixTable,
    ::testing::Values(CameraCase{1080, 2400, true, 5, 6.25f},      // 5 x 0.5625 / 0.45
                      CameraCase{1200, 1920, true, 7, 5},          // wider than the design: back to 5
                      CameraCase{1080, 1920, true, 7, 7},          // exactly the design: untouched
                      CameraCase{1920, 1080, true, 7, 7},          // landscape: untouched
                      CameraCase{1080, 2340, false, 40, 60 * 0.5625f / (1080.0f / 2340)},
                      CameraCase{1200, 1920, false, 40, 40},       // only narrower screens change
                      CameraCase{1080, 2400, false, 40, 75}));     // 60 x 0.5625 / 0.45

TEST(CameraAutoFix, AResizedScreenIsFittedAgainFromTheCamerasOwnView) {
  Screen screen(1080, 2400);
  ff::Node* bg = screen.S().CreateNode("bg");
  bg->SetLocalScale({2, 3, 4});
  ff::Node* n = screen.S().CreateNode("cam");
  auto* cam = n->AddComponent<ff::Camera>();
  cam->SetFieldOfView(40);
  n->AddComponent<CameraAutoFix>(bg);
  EXPECT_NEAR(cam->FieldOfView(), 75, 1e-4f);
  // The scale after the first tall fit is the reference for the second one. A fit that started
  // from an already scaled background would miss it.
  const Vec3 tall = bg->LocalScale();
  auto& platform = *screen.app->Headless();
  platform.SetScreenSize(1200, 1920);
  screen.app->RunFrames(1);
  // 1200 x 1920 has aspect 0.625, wider than the design's 0.5625, so the camera returns to the 40
  // it had before the first fit.
  EXPECT_NEAR(cam->FieldOfView(), 40, 1e-4f);
  platform.SetScreenSize(1080, 2400);
  screen.app->RunFrames(1);
  EXPECT_NEAR(cam->FieldOfView(), 75, 1e-4f);  // not widened twice
  EXPECT_NEAR(bg->LocalScale().x, tall.x, 1e-4f);
  EXPECT_NEAR(bg->LocalScale().y, tall.y, 1e-4f);
}

TEST(CameraAutoFix, ALandscapePerspectiveCameraKeepsItsViewButRescalesTheBackground) {
  Screen screen(1920, 1080);
  ff::Node* bg = screen.S().CreateNode("bg");
  bg->SetLocalScale({2, 3, 4});
  ff::Node* n = screen.S().CreateNode("cam");
  auto* cam = n->AddComponent<ff::Camera>();
  cam->SetFieldOfView(45);
  n->AddComponent<CameraAutoFix>(bg);
  EXPECT_FLOAT_EQ(cam->FieldOfView(), 45);
  const float a = 1920.0f / 1080;
  // With a = 1.778 this is 2 x 3.16 x 0.75 = 4.74, and y is 2 / 0.5625 x 0.75 = 2.67. The y scale
  // of 3 set above plays no part, and z keeps its 4.
  EXPECT_NEAR(bg->LocalScale().x, 2 * (a / 0.5625f) * 45 / 60, 1e-4f);
  EXPECT_NEAR(bg->LocalScale().y, 2 / 0.5625f * 45 / 60, 1e-4f);  // from x: design proportions
  EXPECT_FLOAT_EQ(bg->LocalScale().z, 4);
}

TEST(CameraAutoFix, VisibleAreaAndDepthConversion) {
  Screen screen(1080, 1920);
  ff::Node* n = screen.S().CreateNode("cam");
  n->SetPosition({0, 0, -10});
  auto* cam = n->AddComponent<ff::Camera>();
  cam->SetFieldOfView(90);
  auto* fix = n->AddComponent<CameraAutoFix>();
  // The pair is half the height, then half the width: 10 and 10 x 0.5625 = 5.625. The screen has
  // exactly the design's aspect, so the fix has left the field of view at 90.
  const auto [halfH, halfW] = fix->GetCameraAreaWithDistance(10);
  EXPECT_NEAR(halfH, 10, 1e-4f);  // tan(45) x 10
  EXPECT_NEAR(halfW, 10 * cam->Aspect(), 1e-4f);
  // Seen from 10 away at (2, 4); at 20 away the same spot on screen is twice as far out.
  const Vec3 p = fix->ConvertWordPositionToCameraPosition({2, 4, 0}, 10);
  EXPECT_NEAR(p.x, 4, 1e-4f);
  EXPECT_NEAR(p.y, 8, 1e-4f);
  EXPECT_FLOAT_EQ(p.z, 0);
}

TEST(BackGroundScaleFix, ScalesByAspectAndTheMainCamerasFieldOfView) {
  Screen screen(1080, 2340);
  auto* cam = screen.S().CreateNode("cam")->AddComponent<ff::Camera>();
  // The background is scaled by the main camera's view, so that camera is set up before the
  // component is added.
  cam->SetMain();
  cam->SetFieldOfView(20);
  ff::Node* bg = screen.S().CreateNode("bg");
  bg->SetLocalScale({1.5f, 9, 1});
  bg->AddComponent<BackGroundScaleFix>();
  const float a = 1080.0f / 2340;
  // 1.5 x (0.4615 / 0.5625) x 2 = 2.46 for x and 1.5 / 0.5625 x 2 = 5.33 for y. Both come from the
  // x scale of 1.5; the 9 set for y is replaced.
  EXPECT_NEAR(bg->LocalScale().x, 1.5f * (a / 0.5625f) * 2, 1e-4f);
  EXPECT_NEAR(bg->LocalScale().y, 1.5f / 0.5625f * 2, 1e-4f);
  EXPECT_FLOAT_EQ(bg->LocalScale().z, 1);
}

TEST(DragThresholdUtil, ScalesTheThresholdWithDensityButNeverLowersIt) {
  struct Case {
    float dpi;
    int threshold, want;
  };
  // Density counts relative to 160 and the product is cut to a whole number: 10 x 440 / 160 = 27.5
  // gives 27. At 120 it would come to 7.5, so the given 10 stands.
  for (Case c : {Case{480, 10, 30}, Case{120, 10, 10}, Case{160, 10, 10}, Case{440, 10, 27}, Case{240, 5, 7}})
    EXPECT_EQ(DragThresholdUtil::Scaled(c.threshold, c.dpi), c.want) << c.dpi;

  Screen screen(1080, 1920, 480);
  // A known value for the component to scale by 480 / 160 = 3. The last line sets it to 10 again,
  // so the raised threshold does not linger in the event system.
  ff::EventSystem::Current().SetDragThreshold(10);
  screen.S().CreateNode("u")->AddComponent<DragThresholdUtil>();
  screen.app->RunFrames(1);  // it acts when it starts
  EXPECT_EQ(ff::EventSystem::Current().DragThreshold(), 30);
  ff::EventSystem::Current().SetDragThreshold(10);
}

TEST(FpsOverlay, SettlesOnTheFrameTimeAndShowsOnlyWhenAsked) {
  Screen screen(1080, 1920, 440, /*showFps=*/true);
  ff::Node* n = screen.S().CreateNode("fps");
  auto* fps = n->AddComponent<FpsOverlay>();
  EXPECT_FLOAT_EQ(fps->deltaTime, 0);
  // Adding the overlay moves its node out of the scene that made it and into the persistent one.
  EXPECT_EQ(n->GetScene(), &screen.app->Scenes().PersistentScene());
  // A tick closes a tenth of the gap to the frame time. After 300 of them nothing visible remains
  // of the start at 0, and 1000 / 60 reads as 16.7 ms.
  for (int i = 0; i < 300; ++i) fps->Tick(1.0f / 60);
  EXPECT_EQ(fps->Readout(), "16.7 ms (60 fps)");
  auto labels = ff::Gui::FrameLabels();
  ASSERT_FALSE(labels.empty());
  const ff::Gui::Label& l = labels.back();
  EXPECT_EQ(l.text, "16.7 ms (60 fps)");
  EXPECT_EQ(l.rect, (ff::UiRect{0, 0, 1080, 38}));  // 2 % of 1920, whole pixels
  EXPECT_FLOAT_EQ(l.style.fontSize, 38);
  EXPECT_EQ(l.style.alignment, ff::TextAnchor::UpperLeft);
  EXPECT_EQ(l.color, ff::Color(0, 0, 0.5f, 1));

  // One smoothing step from zero: a tenth of the way.
  Screen quiet(1080, 1920);
  auto* f2 = quiet.S().CreateNode("fps")->AddComponent<FpsOverlay>();
  // Two frames of 1/30 s: the first step reaches 0.1 of the frame time, the second 0.1 + 0.9 x 0.1
  // = 0.19.
  quiet.app->RunFrames(2);
  EXPECT_NEAR(f2->deltaTime, (1 / 30.0f) * 0.19f, 1e-6f);
  // Without showFps the smoothing still runs, as the value above shows, but no label is drawn.
  EXPECT_TRUE(ff::Gui::FrameLabels().empty());
}

}  // namespace
