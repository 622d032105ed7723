/*
 * Drives scripted pointer input through a headless app and checks which UI node gets which event,
 * and in what order. The fixture builds a canvas in an empty scene, and the elements placed on it
 * carry recorders that append to one shared log. A test queues pointer events, runs a frame so
 * they are dispatched, then compares the log. Covered are the drag threshold, leaving an element,
 * stacking and bubbling, elements that let hits through, and a scaled canvas.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/EventSystem.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "scene/Node.h"
#include "scene/SceneManager.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace ff {
namespace {

// Logs every event it receives as "event:node".
struct Recorder : Component,
                 IPointerDownHandler,
                 IPointerUpHandler,
                 IPointerClickHandler,
                 IPointerExitHandler,
                 IBeginDragHandler,
                 IDragHandler,
                 IEndDragHandler {
  // Recorders share the caller's log, so its order shows how events to different nodes interleave.
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  void Log(const char* what, const PointerEventData& e) {
    log_->push_back(std::string(what) + ":" + GetNode().Name());
    // Keeps a copy, so a test can read the fields of the latest event after the frame has ended.
    last = e;
  }
  void OnPointerDown(PointerEventData& e) override { Log("down", e); }
  void OnPointerUp(PointerEventData& e) override { Log("up", e); }
  void OnPointerClick(PointerEventData& e) override { Log("click", e); }
  void OnPointerExit(PointerEventData& e) override { Log("exit", e); }
  void OnBeginDrag(PointerEventData& e) override { Log("begin", e); }
  void OnDrag(PointerEventData& e) override { Log("drag", e); }
  void OnEndDrag(PointerEventData& e) override { Log("end", e); }
  std::vector<std::string>* log_;
  PointerEventData last;
};

struct EventSystemFixture : ::testing::Test {
  App app{AppOptions{}, std::make_unique<HeadlessPlatform>(1080, 1920)};
  Node* canvas = nullptr;
  std::vector<std::string> log;

  void SetUp() override {
    // The event system is reached through a global accessor, so state from an earlier test is
    // cleared first. The threshold is pinned because the distances in the tests, such as 9 and 12
    // px, are chosen around 10.
    EventSystem::Current().Reset();
    EventSystem::Current().SetDragThreshold(10);
    app.Scenes().Register("T", [](Scene&) {});
    app.Scenes().LoadScene("T");
    canvas = app.Scenes().ActiveScene()->CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
  }
  // A 200 x 200 element centred at (cx, cy) in canvas units (pixels on this screen).
  Node* Element(const std::string& name, Vec2 c, Node* parent = nullptr, bool record = true) {
    Node* n = (parent ? parent : canvas)->CreateChild(name);
    auto* rt = n->AddComponent<RectTransform>();
    // With the anchor in the parent's corner and the pivot in the middle, the anchored position is
    // the element's centre. At {500, 500} a 200 x 200 element covers 400 to 600 on both axes.
    rt->SetAnchor({0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({200, 200});
    rt->SetAnchoredPosition(c);
    n->AddComponent<Image>();
    // Without a recorder the node can still be hit through its image but handles no event, which
    // the bubbling test relies on.
    if (record) n->AddComponent<Recorder>(&log);
    return n;
  }
  HeadlessPlatform& P() { return *app.Headless(); }
  void Frame() { app.RunFrames(1); }
};

TEST_F(EventSystemFixture, DragBeginsOnlyOnceThePointerPassesTheThreshold) {
  Element("A", {500, 500});
  P().PointerDown({500, 500});
  Frame();
  P().PointerMove({509, 500});  // 9 px: still a press
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"down:A"}));
  // Both moves fall in one frame yet are handled one by one: 12 px passes the threshold and gives
  // begin and drag, and the move to 530 gives the second drag.
  P().PointerMove({512, 500});
  P().PointerMove({530, 500});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"down:A", "begin:A", "drag:A", "drag:A"}));
  P().PointerUp({530, 500});
  Frame();
  // A release over the pressed element is still a click after a drag. The click comes between up
  // and end, and exit comes last.
  EXPECT_EQ(log, (std::vector<std::string>{"down:A", "begin:A", "drag:A", "drag:A", "up:A", "click:A", "end:A",
                                           "exit:A"}));
  auto* r = app.Scenes().ActiveScene()->Find("A")->GetComponent<Recorder>();
  EXPECT_EQ(r->last.pressPosition, Vec2(500, 500));
  EXPECT_FALSE(r->last.dragging);
}

TEST_F(EventSystemFixture, ThresholdIsInclusiveAndSettable) {
  Element("A", {500, 500});
  EventSystem::Current().SetDragThreshold(30);
  P().PointerDown({500, 500});
  // 29 px is one short of the threshold of 30, so only the press is logged.
  P().PointerMove({500, 529});
  Frame();
  EXPECT_EQ(log.size(), 1u);
  P().PointerMove({500, 530});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"down:A", "begin:A", "drag:A"}));
  auto* r = app.Scenes().ActiveScene()->Find("A")->GetComponent<Recorder>();
  // The delta runs from the previous move, 529 to 530, not from the press at 500, even though the
  // move to 529 sent no event.
  EXPECT_EQ(r->last.delta, Vec2(0, 1));
  EXPECT_TRUE(r->last.dragging);
}

TEST_F(EventSystemFixture, LeavingTheElementSendsExitAndAReleaseOutsideIsNoClick) {
  Element("A", {500, 500});
  P().PointerDown({500, 500});
  // 5 px stays under the threshold of 10 and inside the element, so this move logs nothing.
  P().PointerMove({505, 500});
  P().PointerMove({800, 500});  // off the element, still pressed
  Frame();
  // The drag began with that move; the element was left first.
  EXPECT_EQ(log, (std::vector<std::string>{"down:A", "exit:A", "begin:A", "drag:A"}));
  P().PointerUp({800, 500});
  Frame();
  // Up goes to the pressed element, with no click; no second exit.
  EXPECT_EQ(log, (std::vector<std::string>{"down:A", "exit:A", "begin:A", "drag:A", "up:A", "end:A"}));
}

TEST_F(EventSystemFixture, TopmostElementTakesThePressAndChildrenBubbleToTheirHandler) {
  Element("Below", {500, 500});
  Node* top = Element("Top", {550, 500});  // later sibling: drawn over Below
  Node* label = Element("Label", {0, 0}, top, /*record=*/false);
  // Anchored to the middle of its parent, the label is centred on Top at x = 550 and both cover
  // 450 to 650. The press at 520 therefore lies on Below, Top and the label at once, while the
  // later one at 420 can only hit Below.
  label->GetComponent<RectTransform>()->SetAnchor({0.5f, 0.5f});
  P().PointerDown({520, 500});
  P().PointerUp({520, 500});
  Frame();
  // The hit is the label (deepest, drawn last); it has no handler, so its parent takes it.
  EXPECT_EQ(log, (std::vector<std::string>{"down:Top", "up:Top", "click:Top", "exit:Top"}));
  log.clear();
  P().PointerDown({420, 500});  // only Below is here
  P().PointerUp({420, 500});
  Frame();
  EXPECT_EQ(log.front(), "down:Below");
}

TEST_F(EventSystemFixture, ElementsThatAreNotRaycastTargetsOrInactiveAreSeenThrough) {
  Element("Below", {500, 500});
  // Glass and Hidden are later siblings in the same place, each with a recorder, so either would
  // take the press and show up in the log if it were not skipped.
  Node* glass = Element("Glass", {500, 500});
  glass->GetComponent<Image>()->SetRaycastTarget(false);
  Node* hidden = Element("Hidden", {500, 500});
  hidden->SetActive(false);
  P().PointerDown({500, 500});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"down:Below"}));
  EXPECT_EQ(EventSystem::Current().RaycastTop({500, 500}), app.Scenes().ActiveScene()->Find("Below"));
  EXPECT_EQ(EventSystem::Current().RaycastTop({900, 1500}), nullptr);
}

TEST_F(EventSystemFixture, HitTestsFollowTheScaledCanvasOnASmallerScreen) {
  P().SetScreenSize(540, 960);  // canvas scale 0.5
  // At scale 0.5 the centre lands on pixel 250 and the element covers 200 to 300. Unscaled it
  // would cover 400 to 600, and the press at 250 would miss it.
  Element("A", {500, 500});
  P().PointerDown({250, 250});
  P().PointerUp({250, 250});
  Frame();
  EXPECT_EQ(log.front(), "down:A");
}

}  // namespace
}  // namespace ff
