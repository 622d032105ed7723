/*
 * Drives buttons, images, animations, immediate labels and tweens through an app run without a
 * window, then checks the widgets' state and the vertices they draw. Clicks and elapsed time show
 * up once app.RunFrames has run, at 30 frames a second, so the tests send input or start a motion
 * first and read the outcome afterwards. Drawing is judged by building the canvas into a
 * UiDrawList and measuring it. Positions are pixels on a 1080 by 1920 screen with y upwards, so an
 * element anchored at (0.5, 0.5) sits around (540, 960).
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/AnimationClip.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/CanvasGroup.h"
#include "ui/Gui.h"
#include "ui/Image.h"
#include "ui/UiDrawList.h"

namespace ff {
namespace {

// One 300 by 120 button in the middle of the screen, covering x 390 to 690 and y 900 to 1020, with
// a counter its click listener raises.
struct ButtonFixture : UiFixture {
  Button* button = nullptr;
  int clicks = 0;
  void SetUp() override {
    UiFixture::SetUp();
    Node* n = Element<Image>("button", {0.5f, 0.5f}, {300, 120});
    button = n->AddComponent<Button>();
    button->OnClick().AddListener([this] { ++clicks; });
  }
  // Press and release are both sent before the frame runs, so a tap that starts and ends within a
  // single frame has to count.
  void Tap(Vec2 down, Vec2 up) {
    app.Headless()->PointerDown(down);
    app.Headless()->PointerUp(up);
    app.RunFrames(1);
  }
};

// A click needs both ends of the tap on the button. The running total is compared after each tap,
// so a wrong extra click shows at the tap that caused it.
TEST_F(ButtonFixture, AReleaseOverTheButtonClicksOnce) {
  Tap({540, 960}, {545, 962});
  EXPECT_EQ(clicks, 1);
  Tap({540, 960}, {100, 100});  // slid off before lifting
  EXPECT_EQ(clicks, 1);
  Tap({100, 100}, {540, 960});  // pressed elsewhere
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, ANonInteractableButtonIgnoresThePointerAndIsGreyed) {
  button->SetInteractable(false);
  Tap({540, 960}, {540, 960});
  EXPECT_EQ(clicks, 0);
  EXPECT_LT(button->VisualTint().a, 1);
  button->SetInteractable(true);
  Tap({540, 960}, {540, 960});
  EXPECT_EQ(clicks, 1);
}

// The lambda measures the drawn width as the span between the leftmost and rightmost vertex, so it
// sees the scaled drawing and not the layout rectangle.
TEST_F(ButtonFixture, PressedFeedbackShrinksTheDrawingWhileTheFingerIsOnIt) {
  auto width = [&] {
    UiDrawList list;
    canvas->Build(list);
    float mn = 1e9f, mx = -1e9f;
    for (auto& v : list.vertices) mn = std::min(mn, v.position.x), mx = std::max(mx, v.position.x);
    return mx - mn;
  };
  const float rest = width();
  app.Headless()->PointerDown({540, 960});
  app.RunFrames(1);
  EXPECT_TRUE(button->Pressed());
  EXPECT_NEAR(width(), rest * Button::kPressedScale, 1.5f);
  // x = 100 is left of the button's edge at 390: sliding off ends the pressed state although the
  // finger is still down.
  app.Headless()->PointerMove({100, 960});
  app.RunFrames(1);
  EXPECT_FALSE(button->Pressed());
  EXPECT_NEAR(width(), rest, 0.01f);
  // The layout never moved: hit tests use the resting rectangle.
  ExpectRect(button->GetNode().GetComponent<RectTransform>()->ScreenRect(), {390, 900, 300, 120});
}

// The bar is 400 wide around x = 540, so it runs from 340 to 740 and its drawn right edge is 340 +
// 400 * amount: 0.25 gives 440 and 0.5 gives 540. An amount of 1.5 is held at 1 and ends at 740.
TEST_F(UiFixture, FillAmountClipsTheImageFromTheRight) {
  Node* n = Element<Image>("bar", {0.5f, 0.5f}, {400, 40});
  auto* img = n->GetComponent<Image>();
  img->SetCornerRadius(20);
  struct Case {
    float set, got, right;
  };
  for (Case c : {Case{0.25f, 0.25f, 440}, Case{1, 1, 740}, Case{1.5f, 1, 740}, Case{0.5f, 0.5f, 540}}) {
    img->SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(img->FillAmount(), c.got);
    UiDrawList list;
    canvas->Build(list);
    float mx = -1e9f;
    for (auto& v : list.vertices) mx = std::max(mx, v.position.x);
    EXPECT_NEAR(mx, c.right, 0.6f) << c.set;
  }
  // An amount below zero leaves no vertices at all, not a sliver of the rounded corners.
  img->SetFillAmount(-1);
  UiDrawList list;
  canvas->Build(list);
  EXPECT_TRUE(list.Empty());
}

TEST_F(UiFixture, LaterSiblingsDrawOnTopAndHiddenOrFadedOutElementsDrawNothing) {
  Node* a = Element<Image>("a", {0.5f, 0.5f}, {100, 100});
  a->GetComponent<Image>()->SetColor(Color(1, 0, 0, 1));
  Node* b = Element<Image>("b", {0.5f, 0.5f}, {100, 100});
  b->GetComponent<Image>()->SetColor(Color(0, 0, 1, 1));
  UiDrawList list;
  canvas->Build(list);
  ASSERT_FALSE(list.Empty());
  // Colours are looked up through the index list because that is the drawing order: the first
  // index belongs to the bottom element, the last to the top one.
  EXPECT_EQ(list.vertices[list.indices.front()].color, Vec4(1, 0, 0, 1));
  EXPECT_EQ(list.vertices[list.indices.back()].color.z, 1);  // blue last
  // Two ways of vanishing are checked in one build: b is inactive, a has a group alpha of 0.
  b->SetActive(false);
  a->AddComponent<CanvasGroup>()->SetAlpha(0);
  list.Clear();
  canvas->Build(list);
  EXPECT_TRUE(list.Empty());
}

// A panel with a title child and two states. "open" runs once for 0.5 s, "idle" loops each second;
// an empty track path means the animator's own node, and "title" its child. The listeners record
// fired events in order.
struct AnimatorFixture : UiFixture {
  Node* panel = nullptr;
  Animator* animator = nullptr;
  std::vector<std::string> events;
  void SetUp() override {
    UiFixture::SetUp();
    panel = Element<Image>("panel", {0.5f, 0.5f}, {600, 600});
    Element<Image>("title", {0.5f, 1}, {200, 80}, {0, 0}, panel);
    animator = panel->AddComponent<Animator>();
    AnimationClip open;
    open.Track("", AnimProperty::LocalScale) << Key(0, Vec3(0.5f)) << Key(0.5f, Vec3(1));
    open.Track("title", AnimProperty::Alpha) << Key(0, 0.0f, AnimInterp::Linear) << Key(0.3f, 1.0f);
    open.Event(0.5f, "OpenAnimationComplete");
    animator->AddState("open", open);
    AnimationClip idle;
    idle.loop = true;
    idle.Track("", AnimProperty::LocalEuler) << Key(0, Vec3(0), AnimInterp::Linear) << Key(1, Vec3(0, 0, 90));
    idle.Event(0, "tick");
    animator->AddState("idle", idle);
    animator->AddEventListener("OpenAnimationComplete", [this] { events.push_back("open"); });
    animator->AddEventListener("tick", [this] { events.push_back("tick"); });
  }
};

TEST_F(AnimatorFixture, AStatePlaysOverTimeAndEndsOnTheClipsLastValues) {
  animator->Play("open", -1, 0);
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 0.5f);  // applied at once
  app.RunFrames(5);                               // 1/6 s
  const float mid = panel->LocalScale().x;
  EXPECT_GT(mid, 0.5f);
  EXPECT_LT(mid, 1);
  auto* title = panel->Find("title")->GetComponent<Image>();
  EXPECT_NEAR(title->Alpha(), (5 / 30.0f) / 0.3f, 1e-4f);  // linear segment
  EXPECT_TRUE(events.empty());
  // 25 frames in all are 0.83 s, past the clip's end at 0.5 s, so the values must rest on the last
  // keys and the end event must have fired exactly once.
  app.RunFrames(20);
  EXPECT_EQ(panel->LocalScale(), Vec3(1));
  EXPECT_FLOAT_EQ(title->Alpha(), 1);
  EXPECT_FALSE(animator->IsPlaying());
  EXPECT_EQ(events, (std::vector<std::string>{"open"}));
  // Playing it again starts over.
  animator->Play("open");
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 0.5f);
}

TEST_F(AnimatorFixture, LoopingStatesWrapAndFireTheirEventEachLoopAndUnknownStatesAreIgnored) {
  animator->Play("idle");
  // 1.5 s is half way through the second loop, so the turn is 90 * 0.5 = 45 degrees. The event at
  // time 0 fires at the start and again at the wrap.
  app.RunFrames(45);  // 1.5 loops
  EXPECT_NEAR(panel->LocalEulerAngles().z, 45, 0.01f);
  EXPECT_EQ(events, (std::vector<std::string>{"tick", "tick"}));
  EXPECT_TRUE(animator->IsPlaying());
  animator->Play("missing");
  EXPECT_EQ(animator->CurrentState(), "idle");
}

TEST_F(UiFixture, ImmediateLabelsLastOneFrame) {
  app.RunFrames(1);
  Gui::DrawLabel({0, 0, 1080, 38}, "33.3 ms (30 fps)", {}, Color(0, 0, 0.5f, 1));
  ASSERT_EQ(Gui::FrameLabels().size(), 1u);
  EXPECT_EQ(Gui::FrameLabels()[0].text, "33.3 ms (30 fps)");
  UiDrawList list;
  Gui::Build(list);
  EXPECT_FALSE(list.Empty());
  // Upper-left in GUI coordinates is the top of the screen.
  for (auto& v : list.vertices) EXPECT_GT(v.position.y, 1920 - 60);
  // The label lives for the frame it was asked for; the next one drops it unless it is drawn
  // again.
  app.RunFrames(1);
  EXPECT_TRUE(Gui::FrameLabels().empty());
}

}  // namespace
}  // namespace ff

#include "tween/TweenManager.h"
#include "ui/UiTweens.h"

namespace ff {
namespace {

TEST_F(UiFixture, UiTweensDriveAlphaAndFillAndStopWithTheirTarget) {
  auto* img = Element<Image>("bar", {0.5f, 0.5f}, {400, 40})->GetComponent<Image>();
  img->SetFillAmount(0);
  UiTweens::FillAmount(img, 1, 0.5f).SetEase(Ease::Linear);
  UiTweens::Fade(img, 0, 1.0f).SetEase(Ease::Linear);
  app.RunFrames(6);  // 0.2 s
  // After 0.2 s the fill is 0.2 / 0.5 = 0.4 and the alpha has gone from 1 to 1 - 0.2 / 1.0 = 0.8.
  EXPECT_NEAR(img->FillAmount(), 0.4f, 1e-3f);
  EXPECT_NEAR(img->Alpha(), 0.8f, 1e-3f);
  app.Tweens().KillTarget(img);
  // One more second would finish both tweens, so unchanged values prove that they were stopped.
  app.RunFrames(30);
  EXPECT_NEAR(img->FillAmount(), 0.4f, 1e-3f);
  EXPECT_NEAR(img->Alpha(), 0.8f, 1e-3f);
}

}  // namespace
}  // namespace ff
