/*
 * Checks that 3D models placed under UI pages are drawn with their own page and not in the UI
 * camera's own pass. Building the canvas yields draw commands that carry a layer mask and a root
 * node; a render queue limited to that mask and subtree then picks the models. The tests look at
 * both halves separately, reading the commands from a UiDrawList and the renderers through Drawn.
 */
#include <gtest/gtest.h>

#include <memory>

#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "render/RenderQueue.h"
#include "ui/Image.h"
#include "ui/UiDrawList.h"
#include "UiFixture.h"
#include "ui/UiMeshes.h"

namespace ff {
namespace {

struct UiMeshesTest : UiFixture {
  Camera* uiCamera = nullptr;
  void SetUp() override {
    UiFixture::SetUp();
    uiCamera = app.Scenes().ActiveScene()->CreateNode("UI Camera")->AddComponent<Camera>();
    canvas->UseUiCamera(*uiCamera);
  }
  // One triangle is enough, since the tests compare renderer pointers and not pixels. The layer
  // decides which masks select it.
  static MeshRenderer* Model(Node* parent, int layer) {
    Node* m = parent->CreateChild("model");
    m->SetLayer(layer);
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{{0, 0, 0}, {0, 0, -1}, Color()}, {{1, 0, 0}, {0, 0, -1}, Color()}, {{0, 1, 0}, {0, 0, -1}, Color()}};
    mesh->indices = {0, 1, 2};
    return m->AddComponent<MeshRenderer>(mesh);
  }
  // A null within sets no subtree limit, so the mask alone selects. Only the opaque list is read.
  std::vector<MeshRenderer*> Drawn(uint32_t mask, const Node* within) {
    RenderQueue q;
    q.Build(*uiCamera, mask, within);
    std::vector<MeshRenderer*> out;
    for (const RenderItem& i : q.Opaque()) out.push_back(i.renderer);
    return out;
  }
};

TEST_F(UiMeshesTest, EachPageDrawsTheModelsOfItsOwnSubtreeAtItsPlace) {
  Node* a = Element("pageA", {0.5f, 0.5f}, {1080, 1920});
  Node* b = Element("pageB", {0.5f, 0.5f}, {1080, 1920});
  for (Node* page : {a, b}) {
    page->AddComponent<Image>();
    page->AddComponent<UiMeshes>(1u << 5);
  }
  // A model deep in a holder of page A, on the layer of the other page's food gift.
  Node* holder = Element("holder", {0.5f, 0.5f}, {200, 200}, {0, 0}, a);
  MeshRenderer* ma = Model(holder, 5);
  MeshRenderer* mb = Model(b, 5);
  // Shares page B with mb but sits on layer 10, so it shows that the mask filters within a subtree
  // too.
  MeshRenderer* offLayer = Model(b, 10);

  UiDrawList list;
  canvas->Build(list);
  std::vector<const Node*> roots;
  for (const UiDrawCommand& c : list.commands)
    if (c.meshLayerMask) roots.push_back(c.meshRoot);
  EXPECT_EQ(roots, (std::vector<const Node*>{a, b}));

  EXPECT_EQ(Drawn(1u << 5, a), std::vector<MeshRenderer*>{ma});
  EXPECT_EQ(Drawn(1u << 5, b), std::vector<MeshRenderer*>{mb});
  EXPECT_EQ(Drawn(1u << 10, b), std::vector<MeshRenderer*>{offLayer});
  // The UI camera's own pass draws none of them, before the canvas or under it.
  EXPECT_TRUE(Drawn(RenderQueue::OwnPassMask(*uiCamera, RenderQueue::OverlaysFor(*uiCamera)), nullptr).empty());
  // A hidden page leaves no place for its models.
  b->SetActive(false);
  // Emptied first, so that the count below covers this build alone; page A's command is the one
  // left.
  list.Clear();
  canvas->Build(list);
  size_t meshCommands = 0;
  for (const UiDrawCommand& c : list.commands) meshCommands += c.meshLayerMask != 0;
  EXPECT_EQ(meshCommands, 1u);
}

TEST_F(UiMeshesTest, ModelsOutsideTheCanvasStayWithTheCameras) {
  Node* world = app.Scenes().ActiveScene()->CreateNode("board");
  MeshRenderer* piece = Model(world, 5);
  // Same layer as the page models, but under a plain scene node.
  EXPECT_EQ(Drawn(1u << 5, nullptr), std::vector<MeshRenderer*>{piece});
}

}  // namespace
}  // namespace ff
