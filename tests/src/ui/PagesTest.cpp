/*
 * Drives the page widgets with pointer input and counted frames, and checks the touch relay, the
 * open and close clips, the page manager's single instance and the sliding panel. The tests build
 * small node trees, wire the components' public fields by hand, then read positions, active flags
 * and callback counts. Slides and clips take time, so a check holds only after the frames run
 * before it. The sliding tests run once for each side, with offsets multiplied by that side's
 * sign.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PagesFixture.h"
#include "tween/TweenManager.h"
#include "ui/Animator.h"
#include "ui/pages/BasePage.h"
#include "ui/pages/PageManager.h"
#include "ui/pages/SlidePanel.h"
#include "ui/pages/UITouch.h"

namespace {

using ff::Vec2;

// Each listener writes its name and the x of its event data into one log, such as "down@270", so a
// single comparison covers order and data.
struct UITouchTest : PagesFixture {
  UITouch* touch = nullptr;
  std::vector<std::string> log;

  void SetUp() override {
    PagesFixture::SetUp();
    touch = Element(canvasNode, "Touch", {400, 400})->AddComponent<UITouch>();
    // `list` is captured by reference because its eventData is read when the event fires, so the
    // lists must outlive the listeners. `name` is copied, as the parameter is gone once `listen`
    // returns.
    auto listen = [&](UITouch::TouchEvent& list, std::string name) {
      list.AddListener([this, &list, name] {
        log.push_back(name + "@" + std::to_string(static_cast<int>(list.eventData.position.x)));
      });
    };
    listen(touch->OnTouchDown(), "down");
    listen(touch->OnTouchUp(), "up");
    listen(touch->OnTouchExit(), "exit");
    listen(touch->OnBeginSlider(), "begin");
    listen(touch->OnSlider(), "slide");
    listen(touch->OnEndSlider(), "end");
    app.RunFrames(1);
  }
};

TEST_F(UITouchTest, RelaysTheSixPointerEventsInOrderWithTheirData) {
  const Vec2 c = Centre(touch->NodePtr());  // (270, 480); the element spans 200 px
  Down(c);
  MoveTo(c + Vec2(20, 0));
  MoveTo(c + Vec2(150, 0));  // off the element: exit, and the drag goes on
  Up(c + Vec2(150, 0));
  const int x = static_cast<int>(c.x);
  // The 20 px move passes the 10 px threshold, so begin and the first slide both carry 290. The
  // next move reaches 420, beyond the right edge at 370, which puts the exit before that slide. On
  // release, up comes before end.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "down@" + std::to_string(x), "begin@" + std::to_string(x + 20),
                     "slide@" + std::to_string(x + 20), "exit@" + std::to_string(x + 150),
                     "slide@" + std::to_string(x + 150), "up@" + std::to_string(x + 150),
                     "end@" + std::to_string(x + 150)}));
}

TEST_F(UITouchTest, NotInteractableInactiveOrASecondaryButtonRelaysNothing) {
  const Vec2 c = Centre(touch->NodePtr());
  auto gesture = [&] {
    Down(c);
    MoveTo(c + Vec2(30, 0));
    Up(c + Vec2(30, 0));
  };
  touch->SetInteractable(false);
  gesture();
  EXPECT_TRUE(log.empty());
  touch->SetInteractable(true);
  touch->SetEnabled(false);
  gesture();
  EXPECT_TRUE(log.empty());
  touch->SetEnabled(true);
  // The handlers are called directly here, since the fixture's pointer helpers take no button.
  ff::PointerEventData right;
  right.button = ff::PointerButton::Right;
  touch->OnPointerDown(right);
  touch->OnDrag(right);
  EXPECT_TRUE(log.empty());
  // A replaced list takes over.
  UITouch::TouchEvent fresh;
  int calls = 0;
  fresh.AddListener([&] { ++calls; });
  // The logging listener goes with the old list: the press raises `calls` to 1 and leaves `log`
  // empty.
  touch->SetOnTouchDown(fresh);
  Down(c);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log, std::vector<std::string>{});
}

struct BasePageTest : PagesFixture {};

// Ten frames run after Close so that a delayed hide would be noticed too.
TEST_F(BasePageTest, WithoutAnAnimatorOpenShowsAndCloseLeavesItShowing) {
  auto* page = Scene().CreateNode("Page")->AddComponent<BasePage>();
  page->content = page->GetNode().CreateChild("content");
  page->content->SetActive(false);
  page->Open();
  EXPECT_TRUE(page->content->ActiveSelf());
  page->Close();
  app.RunFrames(10);
  EXPECT_TRUE(page->content->ActiveSelf());
}

// Both clips last 0.3 s, which is nine frames, with their completion event on the last key.
// Fifteen frames therefore finish the opening; five frames into the closing the content is still
// active, and after fifteen it is not.
TEST_F(BasePageTest, TheCloseClipHidesTheContentAtItsEndAndOpenOnAnOpenPageDoesNothing) {
  auto* page = Scene().CreateNode("Page")->AddComponent<BasePage>();
  page->content = page->GetNode().CreateChild("content");
  page->content->SetActive(false);
  auto* animator = page->content->AddComponent<ff::Animator>();
  ff::AnimationClip open;
  open.Track("", ff::AnimProperty::LocalScale) << ff::Key(0, ff::Vec3(0)) << ff::Key(0.3f, ff::Vec3(1));
  open.Event(0.3f, "OpenAnimationComplete");
  ff::AnimationClip close;
  close.Track("", ff::AnimProperty::LocalScale) << ff::Key(0, ff::Vec3(1)) << ff::Key(0.3f, ff::Vec3(0));
  close.Event(0.3f, "CloseAnimationComplete");
  animator->AddState("open", open);
  animator->AddState("close", close);
  page->_animator = animator;

  page->Open();
  EXPECT_EQ(animator->CurrentState(), "open");
  app.RunFrames(15);
  page->Open();  // already open: the clip is not restarted
  EXPECT_FALSE(animator->IsPlaying());
  page->Close();
  app.RunFrames(5);
  EXPECT_TRUE(page->content->ActiveSelf());
  app.RunFrames(10);
  EXPECT_FALSE(page->content->ActiveSelf());
}

TEST_F(BasePageTest, ASecondPageManagerDestroysItsObjectAndTheFirstStays) {
  auto* first = Scene().CreateNode("PageManager")->AddComponent<PageManager>();
  ff::Node* second = Scene().CreateNode("PageManager2");
  second->AddComponent<PageManager>();
  // The lookup waits one frame, so the second node need not vanish at the moment its component is
  // added.
  app.RunFrames(1);
  EXPECT_EQ(PageManager::Instance(), first);
  EXPECT_EQ(Scene().Find("PageManager2"), nullptr);
}

// A sliding page as the food (side +1, self-guarded) and settings (side -1, guarded by
// its touch panels) pages build it, 1080 canvas units wide on a 540 pixel screen.
struct SlideTest : PagesFixture, ::testing::WithParamInterface<int> {
  SlidePanel* panel = nullptr;
  UITouch* touch = nullptr;
  int closed = 0;

  void SetUp() override {
    PagesFixture::SetUp();
    Scene().CreateNode("PageManager")->AddComponent<PageManager>();
    ff::Node* page = Element(canvasNode, "Page", {}, {}, true);
    panel = page->AddComponent<SlidePanel>();
    panel->content = page->CreateChild("content");
    panel->content->AddComponent<ff::RectTransform>()->Stretch();
    panel->bg = Element(panel->content, "bg", {}, {}, true)->GetComponent<ff::Image>();
    panel->boardRoot = Element(panel->content, "boardRoot", {}, {}, true);
    touch = panel->boardRoot->AddComponent<UITouch>();
    panel->BindSlideRelays(*touch);
    panel->side = GetParam();
    // Only the -1 side fills `touches`; the +1 side leaves the list empty, so both arrangements
    // are exercised.
    if (GetParam() < 0) panel->touches = {touch};
    panel->tweenId = "testPageTween";
    panel->onClosed = [this] { ++closed; };
    // SlideIn does nothing on an open page, so the content has to start inactive.
    panel->content->SetActive(false);
    app.RunFrames(1);
  }
  // The board covers the screen, so its left edge is 0 at rest and otherwise equals the slide
  // offset in pixels, negative on the -1 side.
  float PanelScreenX() { return ff::RectTransform::Of(panel->boardRoot)->ScreenRect().x; }
  float S() const { return static_cast<float>(GetParam()); }
  void OpenFully() {
    panel->SlideIn();
    Seconds(0.6f);
  }
  // Presses in the middle and drags `d` pixels towards the closing side, past the drag
  // threshold first (the slide starts where the drag begins).
  void DragBy(float d, bool release) {
    const Vec2 start{270, 480};
    Down(start);
    // The first 10 px start the drag and `d` is counted from there: with d = 50 the finger ends at
    // 330 on the +1 side and 210 on the -1 side. A caller that passes release = false must lift at
    // that same point.
    MoveTo(start + Vec2(S() * 10, 0));
    MoveTo(start + Vec2(S() * (10 + d), 0));
    if (release) Up(start + Vec2(S() * (10 + d), 0));
  }
};

// The 590 px start is 1180 canvas units at the scale of 0.5. After 0.2 s there are 270 px left,
// and by 0.5 s the panel is home with the background at alpha 0.75.
TEST_P(SlideTest, SlidesInFromOffScreenByTheScreenWidthInCanvasUnits) {
  panel->SlideIn();
  EXPECT_TRUE(panel->content->ActiveSelf());
  EXPECT_FLOAT_EQ(panel->boardRoot->LocalPosition().x, S() * 1180);  // (540 + 50) px
  EXPECT_FLOAT_EQ(PanelScreenX(), S() * 590);  // whole panel off screen
  EXPECT_FLOAT_EQ(panel->bg->Alpha(), 0);
  Seconds(0.2f);
  EXPECT_NEAR(PanelScreenX(), S() * 270, 0.5f);
  Seconds(0.3f);
  EXPECT_NEAR(PanelScreenX(), 0, 0.01f);
  EXPECT_NEAR(panel->bg->Alpha(), 0.75f, 1e-4);
  // Opening an open page does nothing.
  panel->SlideIn();
  app.RunFrames(1);
  EXPECT_NEAR(PanelScreenX(), 0, 0.01f);
}

TEST_P(SlideTest, ThePanelFollowsTheFingerFromFiftyPixelsAndIsThrownOutPastOneFifty) {
  OpenFully();
  struct Case {
    float d;
    float shown;  // pixels the panel has moved
  };
  // All four drags return home: 49 is one pixel short of moving the panel, 50 moves it by the full
  // 50, 150 is still not far enough to close, and -80 pulls away from the closing side.
  for (const Case c : {Case{49, 0}, Case{50, 50}, Case{150, 150}, Case{-80, 0}}) {
    SCOPED_TRACE(c.d);
    DragBy(c.d, false);
    EXPECT_NEAR(PanelScreenX(), S() * c.shown, 0.01f);
    Up({270 + S() * (10 + c.d), 480});
    Seconds(0.5f);
    EXPECT_NEAR(PanelScreenX(), 0, 0.01f);
    EXPECT_TRUE(panel->content->ActiveSelf());
  }
  DragBy(151, false);
  EXPECT_TRUE(panel->content->ActiveSelf());
  Up({270 + S() * 161, 480});  // the end of the same drag does not spring it back
  // The content stays active while the panel leaves. It is more than 500 px out after 0.4 s, and
  // within the next 0.1 s it is hidden and onClosed has run once.
  Seconds(0.4f);
  EXPECT_TRUE(panel->content->ActiveSelf());
  EXPECT_GT(S() * PanelScreenX(), 500);
  Seconds(0.1f);
  EXPECT_FALSE(panel->content->ActiveSelf());
  EXPECT_EQ(closed, 1);
  EXPECT_FLOAT_EQ(PanelScreenX(), S() * 590);
}

// A 100 px drag lies between the 50 px that move the panel and the 150 px it must pass to close,
// so release brings it back. The later 200 px drag shows that a panel which has sprung back can
// still be closed.
TEST_P(SlideTest, LettingGoEarlySpringsBackInPointFourSeconds) {
  OpenFully();
  DragBy(100, false);
  EXPECT_NEAR(PanelScreenX(), S() * 100, 0.01f);
  Up({270 + S() * 110, 480});
  Seconds(0.3f);
  EXPECT_GT(S() * PanelScreenX(), 1);  // bouncing home, not there yet
  Seconds(0.1f);
  EXPECT_NEAR(PanelScreenX(), 0, 0.01f);
  EXPECT_TRUE(panel->content->ActiveSelf());
  // And it can be dragged again afterwards.
  DragBy(200, true);
  Seconds(0.5f);
  EXPECT_FALSE(panel->content->ActiveSelf());
}

TEST_P(SlideTest, ClosingStopsThePagesTweensByIdAndTheBackKeyClosesIt) {
  OpenFully();
  ff::Node* spinner = panel->content->CreateChild("spinner");
  // The tween loops without end, so it can stop counting as running only if the close ends it
  // through the shared id.
  ff::Tweens().Scale(spinner, 2.0f, 0.5f).SetLoops(-1, ff::LoopType::Yoyo).SetId(panel->tweenId);
  EXPECT_EQ(PageManager::Instance()->OpenPageCount(), 1u);
  EXPECT_TRUE(PageManager::Instance()->CloseTopPage());
  EXPECT_TRUE(PageManager::Instance()->CloseTopPage());  // a second request while closing is ignored
  Seconds(0.5f);
  EXPECT_FALSE(panel->content->ActiveSelf());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ff::Tweens().IsTweening(panel->tweenId));
  EXPECT_EQ(PageManager::Instance()->OpenPageCount(), 0u);
  // CloseTopPage returned true while the page was still sliding out; it returns false once no page
  // is open.
  EXPECT_FALSE(PageManager::Instance()->CloseTopPage());
}

INSTANTIATE_TEST_SUITE_P(Sides, SlideTest, ::testing::Values(1, -1),
                         [](const auto& info) { return info.param > 0 ? std::string("FoodSide") : std::string("SettingsSide"); });

}  // namespace
