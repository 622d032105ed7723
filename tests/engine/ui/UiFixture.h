/*
 * Gives UI tests a running app, one canvas and helpers to place elements and compare rectangles.
 * SetUp loads an empty scene before it adds the canvas, so a derived fixture must call it before
 * it uses root, canvas or Element. The tests send input and change the screen size through the
 * headless platform.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "input/EventSystem.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "scene/Node.h"
#include "scene/SceneManager.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace ff {

// A headless app on a phone-sized screen with one canvas in the active scene.
struct UiFixture : ::testing::Test {
  App app{AppOptions{}, std::make_unique<HeadlessPlatform>(1080, 1920)};
  Node* root = nullptr;
  Canvas* canvas = nullptr;

  void SetUp() override {
    EventSystem::Current().Reset();
    EventSystem::Current().SetDragThreshold(10);
    app.Scenes().Register("T", [](Scene&) {});
    app.Scenes().LoadScene("T");
    root = app.Scenes().ActiveScene()->CreateNode("Canvas");
    canvas = root->AddComponent<Canvas>();
  }
  void SetScreen(int w, int h) {
    app.Headless()->SetScreenSize(w, h);
    app.RunFrames(1);
  }
  // A null parent means the canvas root. T is added once the rectangle is placed; the default adds
  // nothing more, as the RectTransform is already there.
  template <class T = RectTransform>
  Node* Element(const std::string& name, Vec2 anchor, Vec2 size, Vec2 pos = {0, 0}, Node* parent = nullptr) {
    Node* n = (parent ? parent : root)->CreateChild(name);
    auto* rt = n->AddComponent<RectTransform>();
    rt->SetAnchor(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    if constexpr (!std::is_same_v<T, RectTransform>) n->AddComponent<T>();
    return n;
  }
};

inline void ExpectRect(const UiRect& got, const UiRect& want, float tol = 0.01f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.width, want.width, tol);
  EXPECT_NEAR(got.height, want.height, tol);
}

}  // namespace ff
