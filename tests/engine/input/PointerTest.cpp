/*
 * Tests pointer and key input from the queue up to a component that picks an object under a touch.
 * Events are queued first and become visible at the start of a frame, where one-frame edges (down,
 * up) are kept apart from the lasting held state. The last test runs the whole path: scripted
 * touch, input state, camera ray, physics hit.
 */
#include <gtest/gtest.h>

#include <memory>

#include "input/Input.h"
#include "physics/BoxCollider.h"
#include "physics/Physics.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "render/Camera.h"
#include "scene/Node.h"

namespace ff {
namespace {

TEST(Pointer, DownHeldUpAreReportedInTheFramesTheyHappen) {
  Input in;
  in.Queue({PointerEventType::Down, {10, 20}});
  in.BeginFrame();
  EXPECT_TRUE(in.PointerDownThisFrame());
  EXPECT_TRUE(in.PointerHeld());
  EXPECT_EQ(in.PointerPosition(), Vec2(10, 20));
  in.Queue({PointerEventType::Move, {60, 20}});
  in.BeginFrame();
  EXPECT_FALSE(in.PointerDownThisFrame());
  EXPECT_TRUE(in.PointerHeld());
  EXPECT_EQ(in.PointerPosition(), Vec2(60, 20));
  in.Queue({PointerEventType::Up, {61, 21}});
  in.BeginFrame();
  EXPECT_TRUE(in.PointerUpThisFrame());
  EXPECT_FALSE(in.PointerHeld());
  // A frame with nothing queued clears the up edge of the frame before.
  in.BeginFrame();
  EXPECT_FALSE(in.PointerUpThisFrame());
  // A tap inside one frame is both down and up in that frame.
  in.Queue({PointerEventType::Down, {1, 1}});
  in.Queue({PointerEventType::Up, {1, 1}});
  in.BeginFrame();
  EXPECT_TRUE(in.PointerDownThisFrame());
  EXPECT_TRUE(in.PointerUpThisFrame());
  EXPECT_FALSE(in.PointerHeld());
}

TEST(Keys, ScriptedKeysAreDownForOneFrameHeldUntilReleasedAndATapInOneFrameCounts) {
  HeadlessPlatform hp;
  Input in;
  auto frame = [&] {
    // Scripted keys have to be handed to the input before BeginFrame, which turns them into the
    // state that the checks read.
    hp.PollEvents(in);
    in.BeginFrame();
  };
  hp.KeyDown(KeyCode::R);
  frame();
  EXPECT_TRUE(in.KeyDownThisFrame(KeyCode::R));
  EXPECT_FALSE(in.KeyDownThisFrame(KeyCode::Z));
  frame();
  EXPECT_FALSE(in.KeyDownThisFrame(KeyCode::R));
  EXPECT_TRUE(in.KeyHeld(KeyCode::R));
  hp.KeyDown(KeyCode::R);  // a second down without an up is not a new press
  frame();
  EXPECT_FALSE(in.KeyDownThisFrame(KeyCode::R));
  hp.KeyUp(KeyCode::R);
  // Press and release land in the same frame, so the key counts as pressed but is not held
  // afterwards.
  hp.KeyPress(KeyCode::Escape);
  frame();
  EXPECT_FALSE(in.KeyHeld(KeyCode::R));
  EXPECT_TRUE(in.KeyDownThisFrame(KeyCode::Escape));
  EXPECT_FALSE(in.KeyHeld(KeyCode::Escape));
}

// What the board does each frame: on a pointer down, pick through the main camera.
struct Picker : Component {
  std::string picked;
  void Update() override {
    Input& in = App::Current().GetInput();
    if (!in.PointerDownThisFrame()) return;
    RaycastHit hit;
    const Ray ray = Camera::Main()->ScreenPointToRay(in.PointerPosition());
    // Written only on a hit, so a miss leaves the earlier name in place. The ray reaches 100 units
    // and sees layer 11 alone, the layer given to the piece below.
    if (Physics::Raycast(ray, hit, 100, LayerBit(11))) picked = hit.node->Name();
  }
};

TEST(Pointer, AScriptedTouchPicksThroughTheMainCameraInTheNextFrame) {
  auto platform = std::make_unique<HeadlessPlatform>(1080, 1920);
  // Taken before the move, since the app owns the platform afterwards and the test still has to
  // script touches on it.
  HeadlessPlatform* hp = platform.get();
  App app(AppOptions{}, std::move(platform));
  app.Scenes().Register("T", [](Scene& s) {
    Node* cam = s.CreateNode("camera");
    cam->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->SetMain();
    Node* piece = s.CreateNode("tomato");
    piece->SetPosition({1, 1, 0});
    piece->SetLayer(11);
    piece->AddComponent<BoxCollider>()->SetSize({0.9f, 0.9f, 0.2f});
  });
  app.Scenes().LoadScene("T");
  auto* picker = app.Scenes().ActiveScene()->CreateNode("board")->AddComponent<Picker>();
  // Projecting the piece's centre gives the pixel to touch, so no screen coordinate depends on the
  // camera's settings.
  const Vec3 s = Camera::Main()->WorldToScreenPoint({1, 1, 0});
  hp->PointerDown({s.x, s.y});
  // The touch is only scripted so far; nothing is picked until a frame runs.
  EXPECT_EQ(picker->picked, "");
  app.RunFrames(1);
  EXPECT_EQ(picker->picked, "tomato");
}

}  // namespace
}  // namespace ff
