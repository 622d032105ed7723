/*
 * Runs an app on a headless platform with one registered scene and a canvas, and lets tests build
 * elements under that canvas and touch them. Each pointer helper passes its input to the platform
 * and runs one frame, so the effect can be checked on return. SetUp has to load the scene first,
 * because Scene() dereferences the active one.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "input/EventSystem.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

// A headless app at 540 x 960 (the canvas scale is 0.5 there) with one canvas, and the
// pointer driven in screen pixels through the platform, as a finger would.
struct PagesFixture : ::testing::Test {
  ff::App app{ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>(540, 960)};
  ff::Node* canvasNode = nullptr;
  ff::Canvas* canvas = nullptr;

  void SetUp() override {
    // The event system is reached through a static call and not through the app, so it is reset
    // for each test.
    ff::EventSystem::Current().Reset();
    ff::EventSystem::Current().SetDragThreshold(10);
    app.Scenes().Register("T", [](ff::Scene&) {});
    app.Scenes().LoadScene("T");
    canvasNode = Scene().CreateNode("Canvas");
    canvas = canvasNode->AddComponent<ff::Canvas>();
    app.RunFrames(1);
  }
  ff::Scene& Scene() { return *app.Scenes().ActiveScene(); }
  ff::HeadlessPlatform& Platform() { return *app.Headless(); }

  // A raycast-target element; `stretch` covers the parent.
  ff::Node* Element(ff::Node* parent, const std::string& name, ff::Vec2 size, ff::Vec2 pos = {0, 0}, bool stretch = false) {
    ff::Node* n = parent->CreateChild(name);
    auto* rt = n->AddComponent<ff::RectTransform>();
    // A stretched element ignores `size` and `pos`.
    if (stretch) {
      rt->Stretch();
    } else {
      rt->SetAnchor({0.5f, 0.5f});
      rt->SetSizeDelta(size);
      rt->SetAnchoredPosition(pos);
    }
    n->AddComponent<ff::Image>()->SetColor({1, 1, 1, 0.01f});
    return n;
  }

  void Down(ff::Vec2 p) { Platform().PointerDown(p), app.RunFrames(1); }
  void MoveTo(ff::Vec2 p) { Platform().PointerMove(p), app.RunFrames(1); }
  void Up(ff::Vec2 p) { Platform().PointerUp(p), app.RunFrames(1); }
  void Tap(ff::Vec2 p) {
    Down(p);
    Up(p);
  }
  static ff::Vec2 Centre(ff::Node* n) {
    const ff::UiRect r = ff::RectTransform::Of(n)->ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Thirty frames make a second, rounded to the nearest frame: 0.25 s is 7.5 + 0.5, so 8 frames.
  void Seconds(float s) { app.RunFrames(static_cast<int>(s * 30 + 0.5f)); }
};
