/*
 * Drives a masked scroll area with simulated pointer and wheel input and checks where its content
 * comes to rest. SetUp puts the ScrollRect and the RectMask on one node, with the content as its
 * child. The tests feed events through the headless platform, run frames, then read the content's
 * anchored y, which grows as the list moves up: 0 shows its top, 800 (1200 - 400) its bottom. Drag
 * leaves the pointer down, so a test of the glide or spring-back must follow it with Release.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "render/DrawList2D.h"
#include "ui/Image.h"
#include "ui/RectMask.h"
#include "ui/ScrollRect.h"
#include "ui/UiDrawList.h"
#include "ui/UiRenderBridge.h"

namespace ff {
namespace {

// A 400 x 400 viewport in the screen's centre over a 400 x 1200 list, top aligned.
struct ScrollFixture : UiFixture {
  Node* view = nullptr;
  Node* list = nullptr;
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  void SetUp() override {
    UiFixture::SetUp();
    view = Element<Image>("view", {0.5f, 0.5f}, {400, 400});
    view->GetComponent<Image>()->SetColor(Color(1, 1, 1, 0));  // hit area only
    view->AddComponent<RectMask>();
    list = Element<Image>("list", {0.5f, 1}, {400, 1200}, {0, 0}, view);
    content = list->GetComponent<RectTransform>();
    scroll = view->AddComponent<ScrollRect>();
    scroll->SetContent(content);
  }
  // dy counts from the viewport's centre, upwards positive, and is split evenly over the frames:
  // Drag(300) moves to 75, 150, 225 and 300.
  void Drag(float dy, int frames = 4) {
    app.Headless()->PointerDown({540, 960});
    app.RunFrames(1);
    for (int i = 1; i <= frames; ++i) {
      app.Headless()->PointerMove({540, 960 + dy * i / frames});
      app.RunFrames(1);
    }
  }
  // Pass the same dy as the Drag before it, so that the pointer lifts where it last was and adds
  // no jump.
  void Release(float dy) {
    app.Headless()->PointerUp({540, 960 + dy});
    app.RunFrames(1);
  }
};

TEST_F(ScrollFixture, TheMaskCutsDrawingAndHitsToTheViewport) {
  UiDrawList ui;
  canvas->Build(ui);
  ASSERT_FALSE(ui.Empty());
  for (const UiDrawCommand& c : ui.commands) {
    EXPECT_TRUE(c.clipped);
    EXPECT_EQ(c.clip, (UiRect{340, 760, 400, 400}));
  }
  DrawList2D gl;
  UiRenderBridge::Submit(ui, gl);
  ASSERT_FALSE(gl.Commands().empty());
  EXPECT_TRUE(gl.Commands()[0].clipped);
  EXPECT_EQ(gl.Commands()[0].clip, (PixelRect{340, 760, 400, 400}));
  // The list reaches far below the viewport, but only inside it can it be touched.
  EXPECT_EQ(EventSystem::Current().RaycastTop({540, 900}), list);
  // y 600 lies on the list, which spans -40 to 1160, but below the viewport's lower edge at 760.
  EXPECT_EQ(EventSystem::Current().RaycastTop({540, 600}), nullptr);
}

TEST_F(ScrollFixture, DraggingMovesTheContentAndItGlidesToAStopInsideItsRange) {
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
  Drag(300);
  EXPECT_NEAR(content->AnchoredPosition().y, 300, 1e-3f);
  EXPECT_GT(scroll->Velocity().y, 100);
  Release(300);
  app.RunFrames(90);
  const float rest = content->AnchoredPosition().y;
  EXPECT_GT(rest, 320);  // it glided on
  EXPECT_LE(rest, 800 + 1e-3f);
  EXPECT_EQ(scroll->Velocity(), Vec2(0));
  EXPECT_EQ(scroll->Overshoot(), Vec2(0));
}

TEST_F(ScrollFixture, PastTheEndItStretchesLessThanTheFingerAndSpringsBack) {
  Drag(1100);  // 300 past the bottom end (range 800)
  const float y = content->AnchoredPosition().y;
  EXPECT_GT(y, 800);
  EXPECT_LT(y, 1100);
  Release(1100);
  app.RunFrames(30);
  EXPECT_NEAR(content->AnchoredPosition().y, 800, 0.5f);
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-3f);
  // Pulled down from the top, it comes back to the top.
  Drag(-200);
  EXPECT_LT(content->AnchoredPosition().y, 800);
  Release(-200);
  app.RunFrames(60);
  EXPECT_GE(content->AnchoredPosition().y, -0.5f);
  EXPECT_LE(content->AnchoredPosition().y, 800.5f);
}

TEST_F(ScrollFixture, TheWheelOverTheViewportStepsTheContentAndStopsAtTheEnds) {
  // The calls below build on one another: after -2 and 1 notches the content is one step down, and
  // the miss must leave it there.
  const float step = scroll->WheelStep();
  auto wheel = [&](Vec2 at, float notches) {
    app.Headless()->Wheel(at, notches);
    app.RunFrames(1);
    return content->AnchoredPosition().y;
  };
  EXPECT_NEAR(wheel({540, 960}, -2), 2 * step, 1e-3f);  // towards the player: further down
  EXPECT_NEAR(wheel({540, 960}, 1), step, 1e-3f);
  EXPECT_NEAR(wheel({540, 400}, -3), step, 1e-3f) << "outside the viewport nothing scrolls";
  EXPECT_NEAR(wheel({540, 960}, -50), 800, 1e-3f) << "held at the bottom end";
  EXPECT_EQ(scroll->Overshoot(), Vec2(0));
  EXPECT_NEAR(wheel({540, 960}, 50), 0, 1e-3f) << "held at the top end";
  app.RunFrames(30);
  EXPECT_NEAR(content->AnchoredPosition().y, 0, 1e-3f) << "no glide after a notch";
}

TEST_F(ScrollFixture, NormalizedPositionPlacesTheContent) {
  scroll->SetVerticalNormalizedPosition(0.25f);
  // 1 is the top and 0 the bottom, so 0.25 gives (1 - 0.25) * 800 = 600.
  EXPECT_NEAR(content->AnchoredPosition().y, 600, 1e-3f);
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.25f, 1e-5f);
}

}  // namespace
}  // namespace ff
