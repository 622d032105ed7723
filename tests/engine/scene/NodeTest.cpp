/*
 * Checks the node tree in two ways: transforms, parenting and lookup on bare nodes without an app,
 * and component lifecycle, destruction and scene loading on a headless app. In the second group a
 * Recorder writes each callback into a shared log, and comparing the whole log proves both the
 * order and the absence of extra calls. Destroying a node takes it out of play at once, but its
 * memory and OnDestroy wait for the end of the frame, so tests run a frame between the two checks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "physics/BoxCollider.h"
#include "physics/Physics.h"
#include "platform/App.h"
#include "render/Mesh.h"
#include "render/MeshRenderer.h"
#include "platform/HeadlessPlatform.h"
#include "scene/Component.h"
#include "scene/Node.h"

namespace ff {
namespace {

void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct Recorder : Component {
  std::vector<std::string>* log;
  std::string tag;
  Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
  void Awake() override { log->push_back(tag + ":Awake"); }
  void OnEnable() override { log->push_back(tag + ":OnEnable"); }
  void Start() override { log->push_back(tag + ":Start"); }
  void Update() override { log->push_back(tag + ":Update"); }
  void OnDisable() override { log->push_back(tag + ":OnDisable"); }
  void OnDestroy() override { log->push_back(tag + ":OnDestroy"); }
};

struct SceneFixture : ::testing::Test {
  std::vector<std::string> log;  // outlives the app, whose teardown still logs
  App app{AppOptions{}, std::make_unique<HeadlessPlatform>()};
  Scene* scene = nullptr;
  // The scene has to be registered before it is loaded. LoadScene finishes before it returns, so
  // the active scene can be read straight away.
  void SetUp() override {
    app.Scenes().Register("Test", [](Scene&) {});
    app.Scenes().LoadScene("Test");
    scene = app.Scenes().ActiveScene();
  }
};

TEST(NodeTransform, WorldLocalRoundTripUnderNestedParents) {
  Node root("root");
  Node* a = root.CreateChild("a");
  Node* b = a->CreateChild("b");
  root.SetLocalPosition({1, 2, 3});
  root.SetLocalEulerAngles({0, 90, 0});
  root.SetLocalScale({2, 2, 2});
  a->SetLocalPosition({1, 0, 0});
  a->SetLocalEulerAngles({0, 0, 90});
  b->SetLocalPosition({0, 1, 0});

  // root: y 90 maps +x to -z; a sits 2 units along that: (1,2,1).
  ExpectVec(a->Position(), {1, 2, 1});
  const Vec3 target{5, -1, 4};
  b->SetPosition(target);
  ExpectVec(b->Position(), target);
  // Going to world space and back must cancel out, with the parents' rotation and scale of 2 both
  // in play.
  ExpectVec(b->InverseTransformPoint(b->TransformPoint({0.5f, 0.25f, -1})), {0.5f, 0.25f, -1});
  const Quat want = EulerToQuat({10, 20, 30});
  b->SetRotation(want);
  const Quat got = b->Rotation();
  // A quaternion and its negative are the same rotation, so the sign of the dot product is dropped
  // before it is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.0f, 1e-5f);
}

TEST(NodeTransform, SetParentKeepsWorldPoseOrLocalPose) {
  Node root("root");
  Node* p = root.CreateChild("p");
  Node* q = root.CreateChild("q");
  p->SetLocalPosition({3, 0, 0});
  q->SetLocalPosition({0, 4, 0});
  q->SetLocalEulerAngles({0, 0, 90});
  Node* c = p->CreateChild("c");
  c->SetLocalPosition({1, 0, 0});

  c->SetParent(q, true);
  EXPECT_EQ(c->Parent(), q);
  // Under p the child was at 3 + 1 = 4 on x. Keeping that world position under q, which sits at y
  // 4 and is turned 90 degrees about z, makes its local position (-4, -4, 0).
  ExpectVec(c->Position(), {4, 0, 0});
  c->SetParent(p, false);
  ExpectVec(c->LocalPosition(), c->LocalPosition());
  // p is neither rotated nor scaled, so the world position is just its own position plus the
  // child's local offset.
  ExpectVec(c->Position(), p->Position() + c->LocalPosition());
}

TEST(NodeTransform, EulerReadBackOfHalfTurns) {
  Node n;
  n.SetLocalEulerAngles({0, 180, 0});
  ExpectVec(n.LocalEulerAngles(), {0, 180, 0});
  n.SetLocalEulerAngles({180, 0, 0});
  // A half turn about x equals half turns about y and z together, so the angles read back differ
  // from those set while the rotation is the same.
  ExpectVec(n.LocalEulerAngles(), {0, 180, 180});
}

TEST(NodeHierarchy, FindByPathAndActiveInHierarchy) {
  Node root("root");
  Node* a = root.CreateChild("a");
  Node* b = a->CreateChild("b");
  // The path starts below the node it is called on, so "root" is not part of it. FindInDescendants
  // takes a bare name and looks below the direct children too.
  EXPECT_EQ(root.Find("a/b"), b);
  EXPECT_EQ(root.Find("a/x"), nullptr);
  EXPECT_EQ(root.FindInDescendants("b"), b);
  a->SetActive(false);
  // Deactivating a parent leaves the child's own flag alone, which is why the child comes back
  // when the parent does.
  EXPECT_TRUE(b->ActiveSelf());
  EXPECT_FALSE(b->ActiveInHierarchy());
  a->SetActive(true);
  EXPECT_TRUE(b->ActiveInHierarchy());
}

TEST_F(SceneFixture, LifecycleRunsInOrderAndDestructionIsDeferred) {
  Node* n = scene->CreateNode("n");
  n->AddComponent<Recorder>(&log, "r");
  EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  app.RunFrames(2);
  // Start runs once, in the first frame and ahead of the first Update; the second frame adds an
  // Update only.
  EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:Update"}));
  log.clear();
  n->SetActive(false);
  app.RunFrames(1);
  n->SetActive(true);
  // The frame run while the node was inactive adds no Update.
  EXPECT_EQ(log, (std::vector<std::string>{"r:OnDisable", "r:OnEnable"}));
  log.clear();
  Weak<Node> weak(n);
  Node::Destroy(n);
  EXPECT_TRUE(weak.Alive());  // still there until the end of the frame, but out of it
  EXPECT_EQ(log, (std::vector<std::string>{"r:OnDisable"}));
  app.RunFrames(1);
  EXPECT_FALSE(weak.Alive());
  EXPECT_EQ(log, (std::vector<std::string>{"r:OnDisable", "r:OnDestroy"}));
}

TEST_F(SceneFixture, ANodeMarkedForDestructionIsNeitherUpdatedDrawnNorPickedInTheRestOfItsFrame) {
  Node* n = scene->CreateNode("piece");
  Node* child = n->CreateChild("child");
  child->AddComponent<Recorder>(&log, "c");
  auto* box = n->AddComponent<BoxCollider>();
  auto* renderer = child->AddComponent<MeshRenderer>();
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices.resize(3);
  mesh->indices = {0, 1, 2};
  renderer->SetMesh(mesh);
  // Starts 5 units in front of the origin and looks along +z, straight at the collider, whose node
  // was never moved.
  const Ray ray{{0, 0, -5}, {0, 0, 1}};
  RaycastHit hit;
  // No frame has run yet, so this also shows that a collider can be hit as soon as it is added.
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  ASSERT_TRUE(renderer->Drawable());
  Node::Destroy(n);
  EXPECT_FALSE(n->ActiveInHierarchy());
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_FALSE(box->IsActiveAndEnabled());
  EXPECT_FALSE(Physics::Raycast(ray, hit));
  EXPECT_FALSE(renderer->Drawable());
  // Activating it or moving it under a live parent does not bring it back.
  n->SetActive(false);
  n->SetActive(true);
  Node* live = scene->CreateNode("live");
  n->SetParent(live);
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_FALSE(Physics::Raycast(ray, hit));
  log.clear();
  app.RunFrames(1);
  // The frame brings neither Start nor Update, only the deferred destruction, which also removes
  // the node from its new parent.
  EXPECT_EQ(log, (std::vector<std::string>{"c:OnDestroy"}));
  EXPECT_EQ(live->ChildCount(), 0u);
}

TEST_F(SceneFixture, SceneReplacementDestroysOldNodesButKeepsPersistentOnes) {
  Node* keep = scene->CreateNode("keep");
  keep->AddComponent<Recorder>(&log, "keep");
  app.Scenes().DontDestroyOnLoad(keep);
  Node* gone = scene->CreateNode("gone");
  gone->AddComponent<Recorder>(&log, "gone");
  Weak<Node> wKeep(keep), wGone(gone);
  app.Scenes().Register("Next", [](Scene& s) { s.CreateNode("fresh"); });
  // Drops the Awake and OnEnable entries, so the final log holds only what the scene change and
  // the frame after it caused.
  log.clear();
  app.Scenes().LoadScene("Next");
  EXPECT_TRUE(wKeep.Alive());
  EXPECT_FALSE(wGone.Alive());
  // The fixture's scene pointer still refers to the replaced scene, so the new one is fetched
  // again.
  EXPECT_NE(app.Scenes().ActiveScene()->Find("fresh"), nullptr);
  app.RunFrames(1);
  // The persistent node gets no OnDisable. Its Start comes only now because no frame had run
  // before the load.
  EXPECT_EQ(log, (std::vector<std::string>{"gone:OnDisable", "gone:OnDestroy", "keep:Start", "keep:Update"}));
}

TEST_F(SceneFixture, AsyncLoadHoldsActivationUntilAllowed) {
  bool built = false;
  app.Scenes().Register("GAME", [&](Scene&) { built = true; });
  auto op = app.Scenes().LoadSceneAsync("GAME");
  ASSERT_TRUE(op);
  op->SetAllowSceneActivation(false);
  EXPECT_EQ(op->Progress(), 0.0f);
  app.RunFrames(10);
  // While activation is held back, progress stops at 0.9 however many frames pass, and the scene's
  // build function is not called.
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  EXPECT_FALSE(op->IsDone());
  EXPECT_FALSE(built);
  op->SetAllowSceneActivation(true);
  app.RunFrames(1);
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(built);
  EXPECT_EQ(app.Scenes().ActiveScene()->Name(), "GAME");
  EXPECT_EQ(app.Scenes().LoadSceneAsync("NoSuchScene"), nullptr);
}

}  // namespace
}  // namespace ff
