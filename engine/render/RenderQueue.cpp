/*
 * Chooses and orders what a camera draws, and condenses render state into 64-bit keys that can be
 * compared between frames. Build filters the live renderers by layer and subtree, then splits them
 * by material into two sorted lists held in the queue. The static key functions use no queue
 * state: they feed a Hasher in a fixed sequence, so the order of the live lists counts as well as
 * their contents. Signature covers the whole picture, FrameKey the camera and light part, MeshKey
 * a single renderer.
 */
#include "render/RenderQueue.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "render/Camera.h"
#include "render/Lighting.h"
#include "render/MeshRenderer.h"
#include "render/OverlayDrawer.h"
#include "render/Redraw.h"
#include "scene/Node.h"

namespace ff {
namespace {

// Each value is mixed into the running state, so the same values in another order give another
// key.
struct Hasher {
  uint64_t h = 0x9e3779b97f4a7c15ull;
  // An int or uint32_t argument would be ambiguous between this overload and the float one, hence
  // the casts to uint64_t at the call sites.
  void Add(uint64_t v) {
    // splitmix64 step over the running value: cheap and well mixed.
    uint64_t z = (h ^ v) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    h = z ^ (z >> 31);
  }
  void Add(const void* p) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
  void Add(float f) { Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(f))); }
  void Add(Vec3 v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(const Mat4& m) {
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) Add(m[c][r]);
  }
  void Add(Color c) {
    Add(c.r);
    Add(c.g);
    Add(c.b);
    Add(c.a);
  }
};

// The range test comes before the shift because shifting by a negative count or by 32 and more is
// undefined. Layer 5 tests bit 5, mask 0x20; a layer outside 0 to 31 matches no mask.
bool OnLayers(const MeshRenderer& r, uint32_t mask) {
  const int layer = r.GetNode().Layer();
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

// Climbs the parent chain from the node itself, so the root counts as part of its own subtree.
bool InSubtree(const Node& n, const Node* root) {
  for (const Node* p = &n; p; p = p->Parent())
    if (p == root) return true;
  return false;
}

}  // namespace

void RenderQueue::Build(const Camera& camera, uint32_t layerMask, const Node* within) {
  opaque_.clear();
  transparent_.clear();
  const Mat4 view = camera.ViewMatrix();
  // Subtrees an overlay draws itself, wherever its panels put them (a hidden overlay
  // still keeps its models off the 3D pass).
  static std::vector<const Node*> placed;  // kept: the frame loop allocates nothing
  // The list is shared by all queues, so each call first drops the previous call's pointers.
  placed.clear();
  // With `within` the list stays empty: the caller may be asking for just such a placed subtree,
  // which would otherwise be filtered out.
  if (!within)
    for (const OverlayDrawer* o : OverlayDrawer::All())
      if (const Node* root = o->OverlayMeshRoot()) placed.push_back(root);
  for (MeshRenderer* r : MeshRenderer::All()) {
    if (!r->Drawable() || !OnLayers(*r, layerMask)) continue;
    if (within && !InSubtree(r->GetNode(), within)) continue;
    bool inOverlay = false;
    for (size_t i = 0; i < placed.size() && !inOverlay; ++i) inOverlay = InSubtree(r->GetNode(), placed[i]);
    if (inOverlay) continue;
    // Measured at the centre of the bounds. Both sorts below rely on view-space z growing away
    // from the camera.
    const float depth = (view * Vec4(r->WorldBoundsCenter(), 1)).z;
    (r->GetMaterial()->Transparent() ? transparent_ : opaque_).push_back({r, depth});
  }
  // Stable, so renderers at equal depth keep their order from the live list instead of swapping
  // between frames.
  std::stable_sort(opaque_.begin(), opaque_.end(),
                   [](const RenderItem& a, const RenderItem& b) { return a.viewDepth < b.viewDepth; });
  // Sorting order outranks depth: order 0 at depth 2 is drawn before order 1 at depth 9, while two
  // items of order 0 at those depths go 9 first, then 2.
  std::stable_sort(transparent_.begin(), transparent_.end(), [](const RenderItem& a, const RenderItem& b) {
    const int oa = a.renderer->SortingOrder(), ob = b.renderer->SortingOrder();
    if (oa != ob) return oa < ob;
    return a.viewDepth > b.viewDepth;
  });
}

std::vector<OverlayDrawer*> RenderQueue::OverlaysFor(const Camera& camera) {
  std::vector<OverlayDrawer*> out;
  for (OverlayDrawer* o : OverlayDrawer::All())
    if (o->OverlayVisible() && camera.DrawsLayer(o->OverlayLayer())) out.push_back(o);
  std::stable_sort(out.begin(), out.end(),
                   [](OverlayDrawer* a, OverlayDrawer* b) { return a->OverlaySortOrder() < b->OverlaySortOrder(); });
  return out;
}

// A culling mask of 0b1111 and an overlay placing layer 2 (0b0100) leave 0b1011. Only the overlays
// passed in take layers away.
uint32_t RenderQueue::OwnPassMask(const Camera& camera, const std::vector<OverlayDrawer*>& overlays) {
  uint32_t mask = camera.CullingMask();
  for (const OverlayDrawer* o : overlays) mask &= ~o->OverlayMeshLayers();
  return mask;
}

uint64_t RenderQueue::Signature(int width, int height) {
  Hasher h;
  h.Add(Redraw::Version());
  // Width fills the high half and height the low one, so 1080x1920 and 1920x1080 differ.
  h.Add(static_cast<uint64_t>(width) << 32 | static_cast<uint32_t>(height));
  for (Camera* c : Camera::AllCameras()) {
    h.Add(c);
    h.Add(c->GetNode().TransformVersion());
    h.Add(static_cast<uint64_t>(c->Orthographic()) | static_cast<uint64_t>(c->ClearFlags()) << 8);
    h.Add(c->FieldOfView());
    h.Add(c->OrthographicSize());
    h.Add(c->Aspect());
    h.Add(c->NearClip());
    h.Add(c->FarClip());
    h.Add(static_cast<uint64_t>(c->CullingMask()));
    h.Add(c->Depth());
    h.Add(c->BackgroundColor());
  }
  for (MeshRenderer* r : MeshRenderer::All()) {
    // A renderer that starts or stops being drawable adds or removes its values, which changes the
    // key. The test also precedes the mesh and material dereferences.
    if (!r->Drawable()) continue;
    h.Add(r);
    h.Add(r->GetNode().TransformVersion());
    h.Add(static_cast<uint64_t>(r->GetNode().Layer()));
    h.Add(r->GetMesh());
    h.Add(r->GetMesh()->version);
    h.Add(static_cast<uint64_t>(r->GetMesh()->vertices.size()) << 32 | r->GetMesh()->indices.size());
    h.Add(r->GetMaterial());
    h.Add(r->GetMaterial()->Version());
  }
  for (OverlayDrawer* o : OverlayDrawer::All()) {
    if (!o->OverlayVisible()) continue;
    h.Add(o);
    h.Add(o->OverlayVersion());
    h.Add(static_cast<uint64_t>(static_cast<uint32_t>(o->OverlayLayer())) << 32 |
          static_cast<uint32_t>(o->OverlaySortOrder()));
    h.Add(static_cast<uint64_t>(o->OverlayMeshLayers()));
    h.Add(o->OverlayMeshRoot());
  }
  return h.h;
}

// Leaves out the redraw counter and hashes the matrices themselves, not transform versions, so a
// camera that returns to the exact same view gives the same key again.
uint64_t RenderQueue::FrameKey(int width, int height) {
  Hasher h;
  h.Add(static_cast<uint64_t>(width) << 32 | static_cast<uint32_t>(height));
  for (Camera* c : Camera::AllCameras()) {
    h.Add(c);
    h.Add(c->ViewProjection());
    h.Add(c->GetNode().Position());
    h.Add(static_cast<uint64_t>(c->ClearFlags()) << 32 | c->CullingMask());
    h.Add(c->BackgroundColor());
  }
  h.Add(Lighting::KeyDirection());
  h.Add(Lighting::KeyColor());
  h.Add(Lighting::SkyAmbient());
  h.Add(Lighting::GroundAmbient());
  return h.h;
}

// Dereferences mesh and material, so the renderer must have both. Layer and sorting order are not
// part of this key.
uint64_t RenderQueue::MeshKey(const MeshRenderer& r) {
  Hasher h;
  h.Add(&r);
  h.Add(r.GetNode().LocalToWorld());
  h.Add(r.GetMesh());
  h.Add(r.GetMesh()->version);
  h.Add(static_cast<uint64_t>(r.GetMesh()->vertices.size()) << 32 | r.GetMesh()->indices.size());
  h.Add(r.GetMaterial());
  h.Add(r.GetMaterial()->Version());
  return h.h;
}

}  // namespace ff
