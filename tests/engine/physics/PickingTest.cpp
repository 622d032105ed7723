/*
 * Checks that a world point projected to the screen and cast back as a ray finds the right
 * collider. The fixture supplies a scene, a camera and two helpers: one places box colliders, the
 * other does the round trip and returns the node hit. The tests vary depth, layer masks, distance,
 * active state, rotation, scale and projection.
 */
#include <gtest/gtest.h>

#include <memory>

#include "physics/BoxCollider.h"
#include "physics/Physics.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "render/Camera.h"
#include "scene/Node.h"

namespace ff {
namespace {

// A board-like setup: a perspective camera at z = -10 looking along +z at pieces on the
// z = 0 plane, stacks growing towards the camera.
struct PickFixture : ::testing::Test {
  App app{AppOptions{}, std::make_unique<HeadlessPlatform>(1080, 1920)};
  Camera* cam = nullptr;
  void SetUp() override {
    app.Scenes().Register("T", [](Scene&) {});
    app.Scenes().LoadScene("T");
    Node* c = Scene_().CreateNode("cam");
    c->SetPosition({0, 0, -10});
    cam = c->AddComponent<Camera>();
    cam->SetFieldOfView(40);
  }
  Scene& Scene_() { return *app.Scenes().ActiveScene(); }
  // The default thickness of 0.2 equals the stacking step used below, so neighbours touch: a piece
  // at z = 0 spans -0.1 to 0.1, and one at -0.2 spans -0.3 to -0.1.
  BoxCollider* Piece(const char* name, Vec3 pos, int layer, float thickness = 0.2f) {
    Node* n = Scene_().CreateNode(name);
    n->SetPosition(pos);
    n->SetLayer(layer);
    auto* b = n->AddComponent<BoxCollider>();
    b->SetSize({0.9f, 0.9f, thickness});
    return b;
  }
  // The ray passes through the given point but returns the nearest match along its whole line,
  // which may be a piece in front of that point. Null means nothing was hit.
  Node* Pick(Vec3 world, uint32_t mask, float maxDistance = 100) {
    const Vec3 s = cam->WorldToScreenPoint(world);
    RaycastHit hit;
    return Physics::Raycast(cam->ScreenPointToRay({s.x, s.y}), hit, maxDistance, mask) ? hit.node : nullptr;
  }
};

TEST_F(PickFixture, ScreenPointOfAPieceRaysBackToIt) {
  Piece("a", {-1, 0, 0}, 11);
  Piece("b", {1, 0.5f, 0}, 11);
  const Vec3 s = cam->WorldToScreenPoint({-1, 0, 0});
  EXPECT_LT(s.x, 540);
  // Screen z is the depth in front of the camera: from z = -10 to 0 is 10.
  EXPECT_NEAR(s.z, 10, 1e-4);
  EXPECT_EQ(Pick({-1, 0, 0}, LayerBit(11))->Name(), "a");
  EXPECT_EQ(Pick({1, 0.5f, 0}, LayerBit(11))->Name(), "b");
  EXPECT_EQ(Pick({0, -3, 0}, LayerBit(11)), nullptr);
}

TEST_F(PickFixture, NearestHitWinsAndMasksDistanceAndActivityFilter) {
  Piece("bottom", {0, 0, 0}, 11);
  Piece("top", {0, 0, -0.2f}, 11);  // stacked towards the camera
  BoxCollider* ui = Piece("ui", {0, 0, -1}, 5);
  EXPECT_EQ(Pick({0, 0, 0}, LayerBit(11))->Name(), "top");
  EXPECT_EQ(Pick({0, 0, 0}, LayerBit(11) | LayerBit(5))->Name(), "ui");
  // The nearest face on this layer, at z = -0.3, is about 9.7 from the camera.
  EXPECT_EQ(Pick({0, 0, 0}, LayerBit(11), 5.0f), nullptr);  // beyond the maximum distance
  ui->SetCollisionLayer(11);
  EXPECT_EQ(Pick({0, 0, 0}, LayerBit(11))->Name(), "ui");
  // From here the front piece is taken out each time, first by deactivating its node, then by
  // disabling a collider, and the next one behind must be found.
  ui->GetNode().SetActive(false);
  EXPECT_EQ(Pick({0, 0, 0}, LayerBit(11))->Name(), "top");
  Scene_().Find("top")->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(Pick({0, 0, 0}, LayerBit(11))->Name(), "bottom");
}

TEST_F(PickFixture, RotatedAndScaledCollidersArePickedInTheirOwnFrame) {
  BoxCollider* b = Piece("turned", {0, 0, 0}, 11);
  b->SetSize({2, 0.2f, 0.2f});  // a thin bar along local x
  b->GetNode().SetLocalEulerAngles({0, 0, 90});  // now along world y
  // The bar reaches 1 unit each way along y, so 0.8 hits. Along x it is only 0.1 deep on each
  // side, so 0.8 misses.
  EXPECT_NE(Pick({0, 0.8f, 0}, LayerBit(11)), nullptr);
  EXPECT_EQ(Pick({0.8f, 0, 0}, LayerBit(11)), nullptr);
  b->GetNode().SetLocalScale({1, 5, 1});  // local y is world -x after the turn
  // Scaling makes the thin side 0.2 * 5 = 1 wide, or 0.5 each way, so 0.4 now hits where 0.1 would
  // not.
  EXPECT_NE(Pick({0.4f, 0, 0}, LayerBit(11)), nullptr);
}

TEST_F(PickFixture, OrthographicCameraRoundTripsScreenAndWorld) {
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(4);
  const Vec3 w{1.5f, -2, 3};
  const Vec3 s = cam->WorldToScreenPoint(w);
  // The orthographic size is half the view height, so 4 units span 960 px, and y = -2 lies 480 px
  // below the middle, at 480.
  EXPECT_NEAR(s.y, 960 + (-2.0f / 4) * 960, 1e-2);
  // The depth in s.z has to be passed back too, or z = 3 could not be recovered.
  const Vec3 back = cam->ScreenToWorldPoint(s);
  EXPECT_NEAR(back.x, w.x, 1e-4);
  EXPECT_NEAR(back.y, w.y, 1e-4);
  EXPECT_NEAR(back.z, w.z, 1e-4);
  Piece("p", {1.5f, -2, 0}, 11);
  EXPECT_EQ(Pick({1.5f, -2, 0}, LayerBit(11))->Name(), "p");
}

}  // namespace
}  // namespace ff
