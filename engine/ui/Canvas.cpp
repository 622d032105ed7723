/*
 * Lays out a UI tree in screen pixels, turns it into a draw list and finds the nodes under a
 * point. Drawing and hit testing both run Layout first, then walk the hierarchy parent before
 * child, so their order agrees. The draw list and its hash are cached per frame, so the version
 * check and each camera's draw share one build. Enabled canvases keep themselves in a registry and
 * in the event system until disabled or destroyed.
 */
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/App.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "scene/Node.h"
#include "ui/Button.h"
#include "ui/CanvasGroup.h"
#include "ui/Font.h"
#include "ui/Graphic.h"
#include "ui/RectMask.h"
#include "ui/RectTransform.h"
#include "ui/UiDrawList.h"
#include "ui/UiMeshes.h"
#include "ui/UiPainter.h"
#include "ui/UiRenderBridge.h"

namespace ff {
namespace {

std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> all;
  return all;
}

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Inactive nodes are synced as well, and a parent comes before its children.
void SyncTree(Node& n) {
  if (RectTransform* r = RectTransform::Of(&n)) r->SyncLayout();
  for (auto& c : n.Children()) SyncTree(*c);
}

// The matrix and tint are passed by value, so each node's changes reach its own subtree but not
// its siblings. An inactive or fully transparent node ends the walk for everything below it.
void Paint(Node& n, UiPainter& painter, const Mat4& extra, Color tint) {
  if (!n.ActiveSelf()) return;
  if (auto* g = n.GetComponent<CanvasGroup>(); g && g->Enabled()) tint.a *= g->Alpha();
  if (tint.a <= 0) return;
  Mat4 m = extra;
  if (auto* b = n.GetComponent<Button>(); b && b->Enabled()) {
    tint = Mul(tint, b->VisualTint());
    const float s = b->VisualScale();
    if (s != 1) {
      // Scale about the button's centre on screen, leaving its layout alone.
      RectTransform* r = RectTransform::Of(&n);
      const Vec2 c = r ? Vec2(n.LocalToWorld() * Vec4(r->Rect().Center(), 0, 1)) : Vec2(n.Position());
      // Moves the centre to the origin, scales, and moves it back, so the centre stays put. With
      // the centre at x = 100 and a scale of 0.93, a point at x = 200 lands at 193.
      m = m * glm::translate(Mat4(1), Vec3(c, 0)) * glm::scale(Mat4(1), Vec3(s, s, 1)) *
          glm::translate(Mat4(1), Vec3(-c, 0));
    }
  }
  bool masked = false;
  if (auto* mask = n.GetComponent<RectMask>(); mask && mask->Enabled())
    if (RectTransform* r = RectTransform::Of(&n)) {
      painter.PushClip(r->ScreenRect());
      // Remembered so that the pop after the children happens only if a clip was pushed; the clip
      // covers this node's own graphics too.
      masked = true;
    }
  for (auto& comp : n.Components()) {
    if (auto* meshes = dynamic_cast<UiMeshes*>(comp.get()); meshes && meshes->IsActiveAndEnabled()) {
      painter.Meshes(meshes->LayerMask(), &n);
      continue;
    }
    auto* g = dynamic_cast<Graphic*>(comp.get());
    if (!g || !g->IsActiveAndEnabled()) continue;
    const Color c = Mul(g->GetColor(), tint);
    if (c.a <= 0) continue;  // invisible hit areas draw nothing
    painter.SetTransform(m * n.LocalToWorld());
    painter.SetTint(c);
    painter.SetClip(std::nullopt);
    g->Paint(painter);
  }
  for (auto& c : n.Children()) Paint(*c, painter, m, tint);
  if (masked) painter.PopClip();
}

// Collects hits in drawing order, bottom first; Raycast turns them round.
void Hits(Node& n, Vec2 p, std::vector<Node*>& hits) {
  if (!n.ActiveSelf()) return;
  if (auto* g = n.GetComponent<CanvasGroup>(); g && g->Enabled() && !g->BlocksRaycasts()) return;
  // Outside a mask nothing below it can be hit.
  if (auto* mask = n.GetComponent<RectMask>(); mask && mask->Enabled())
    if (RectTransform* r = RectTransform::Of(&n); r && !r->ScreenRect().Contains(p)) return;
  for (auto& comp : n.Components()) {
    auto* g = dynamic_cast<Graphic*>(comp.get());
    if (!g || !g->RaycastTarget() || !g->IsActiveAndEnabled()) continue;
    if (RectTransform* r = g->Rect(); r && r->ContainsScreenPoint(p)) {
      hits.push_back(&n);
      // One hit per node is enough, however many of its graphics contain the point.
      break;
    }
  }
  for (auto& c : n.Children()) Hits(*c, p, hits);
}

}  // namespace

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

int Canvas::OverlayLayer() const { return NodePtr() ? GetNode().Layer() : kUiLayer; }

const UiDrawList& Canvas::FrameList() const {
  App* app = App::CurrentOrNull();
  const int64_t frame = app ? app->GetClock().FrameCount() : -2;
  // Without an App the frame is -2 and the list is rebuilt on each call. The initial cached value
  // of -1 forces the first build. Changes made after the list is built show from the next frame.
  if (frame != cachedFrame_ || frame == -2) {
    cached_.Clear();
    const_cast<Canvas*>(this)->Build(cached_);
    cachedHash_ = UiRenderBridge::Hash(cached_);
    cachedFrame_ = frame;
  }
  return cached_;
}

uint64_t Canvas::OverlayVersion() const {
  // Called for its side effect: it refreshes the hash when the frame has changed.
  FrameList();
  return cachedHash_;
}

void Canvas::DrawOverlay(const Camera& camera, DrawList2D& out) {
  if (Camera* only = camera_.Get(); only && only != &camera) return;
  UiRenderBridge::Submit(FrameList(), out);
}

void Canvas::SetWorldCamera(Camera* c) {
  camera_ = c;
  driveCamera_ = false;
}

void Canvas::UseUiCamera(Camera& camera) {
  camera_ = &camera;
  driveCamera_ = true;
  camera.SetOrthographic(true);
  camera.SetCullingMask(1u << kUiLayer);
  camera.SetClearFlags(CameraClear::DepthOnly);
  camera.SetClipPlanes(0.1f, 4000);
  FitToScreen();
}

Vec2 Canvas::Size() const {
  const RectTransform* r = RectTransform::Of(NodePtr());
  return r ? r->Size() : reference_;
}

void Canvas::Awake() {
  if (!RectTransform::Of(&GetNode())) GetNode().AddComponent<RectTransform>();
  GetNode().SetLayer(kUiLayer);
  FitToScreen();
}

void Canvas::OnEnable() {
  // The search prevents a double entry. A canvas that is disabled and enabled again moves to the
  // end.
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
  EventSystem::Current().AddRaycaster(this);
}

void Canvas::OnDisable() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  EventSystem::Current().RemoveRaycaster(this);
}

// The registry holds raw pointers, so a destroyed canvas must leave it; removing one already gone
// does nothing.
void Canvas::OnDestroy() { OnDisable(); }

// Blending the logarithms gives a geometric mean. At 2160 x 1920 against 1080 x 1920 the ratios
// are 2 and 1, so a match of 0 gives 2, 1 gives 1, and 0.5 gives about 1.41.
float Canvas::ScaleFactor() const {
  // At least one pixel, since a zero size would break the logarithm and the divisions by the
  // scale.
  const float w = static_cast<float>(std::max(Screen::Width(), 1));
  const float h = static_cast<float>(std::max(Screen::Height(), 1));
  const float lw = std::log2(w / reference_.x), lh = std::log2(h / reference_.y);
  return std::exp2(lw + (lh - lw) * std::clamp(match_, 0.0f, 1.0f));
}

void Canvas::FitToScreen() {
  const float w = static_cast<float>(std::max(Screen::Width(), 1));
  const float h = static_cast<float>(std::max(Screen::Height(), 1));
  const float s = ScaleFactor();
  Node& n = GetNode();
  const Vec3 pos(w * 0.5f, h * 0.5f, 0), scale(s, s, 1);
  if (n.LocalPosition() != pos) n.SetLocalPosition(pos);
  if (n.LocalScale() != scale) n.SetLocalScale(scale);
  if (n.LocalRotation() != Quat(1, 0, 0, 0)) n.SetLocalRotation(Quat(1, 0, 0, 0));
  RectTransform* r = RectTransform::Of(&n);
  // Size times scale equals the screen: 540 x 1200 pixels at scale 0.5 makes a canvas of 1080 x
  // 2400 units.
  const Vec2 size(w / s, h / s);
  if (r->Pivot() != Vec2(0.5f)) r->SetPivot(Vec2(0.5f));
  if (r->SizeDelta() != size) r->SetSizeDelta(size);
  if (Camera* cam = camera_.Get(); cam && driveCamera_) {
    cam->SetOrthographicSize(h * 0.5f);
    Node& cn = cam->GetNode();
    // Centred on the screen, with the UI plane at z = 0 halfway through the 4000-unit clip range
    // set in UseUiCamera.
    const Vec3 cp(w * 0.5f, h * 0.5f, -2000);
    if (cn.Position() != cp) cn.SetPosition(cp);
    if (cn.Rotation() != Quat(1, 0, 0, 0)) cn.SetRotation(Quat(1, 0, 0, 0));
  }
}

void Canvas::Layout() {
  FitToScreen();
  SyncTree(GetNode());
}

void Canvas::Build(UiDrawList& out) {
  Layout();
  const size_t v0 = out.vertices.size(), i0 = out.indices.size(), c0 = out.commands.size();
  // Painting may extend the caller's last command instead of adding one, so cutting the list back
  // to size would not undo that; the saved copy does.
  const UiDrawCommand last = c0 ? out.commands.back() : UiDrawCommand{};
  // Drawing text can grow or reset the glyph atlas, which makes coordinates already written stale.
  // The pass is then thrown away and repeated, now with glyphs from the earlier pass in the atlas.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const uint64_t generation = Font::AtlasGeneration();
    UiPainter painter(out);
    Paint(GetNode(), painter, Mat4(1), Color(1, 1, 1, 1));
    if (generation == Font::AtlasGeneration()) break;
    out.vertices.resize(v0);
    out.indices.resize(i0);
    out.commands.resize(c0);
    if (c0) out.commands.back() = last;
  }
}

void Canvas::Raycast(Vec2 screen, std::vector<Node*>& hits) {
  if (!IsActiveAndEnabled()) return;
  Layout();
  const size_t first = hits.size();
  Hits(GetNode(), screen, hits);
  // Reverses only the hits added here, leaving those already in the list in their order.
  std::reverse(hits.begin() + first, hits.end());
}

}  // namespace ff
