#include "ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scene/Node.h"
#include "ui/Canvas.h"

namespace ff {

RectTransform* RectTransform::Of(const Node* node) { return node ? node->GetComponent<RectTransform>() : nullptr; }

bool RectTransform::IsRoot() const { return !NodePtr() || !Of(GetNode().Parent()); }

Vec2 RectTransform::Size() const {
  if (IsRoot()) return sizeDelta_;
  const Vec2 parent = Of(GetNode().Parent())->Size();
  return parent * (anchorMax_ - anchorMin_) + sizeDelta_;
}

UiRect RectTransform::Rect() const {
  const Vec2 s = Size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const {
  if (IsRoot()) return Vec2(0);
  const RectTransform* p = Of(GetNode().Parent());
  const UiRect pr = p->Rect();
  const Vec2 aMin = pr.Min() + pr.Size() * anchorMin_;
  const Vec2 aMax = pr.Min() + pr.Size() * anchorMax_;
  // The pivot's place when the anchored position is zero.
  return aMin + (aMax - aMin) * pivot_;
}

void RectTransform::SyncLayout() {
  if (!NodePtr() || IsRoot()) return;
  Node& n = GetNode();
  const Vec3 local = n.LocalPosition();
  const Vec2 ref = AnchorReference();
  // A move from outside since the last sync is a new anchored position; so is a node
  // placed before it got its rectangle.
  if (synced_ && Vec2(local) != lastLocal_) anchoredPosition_ = Vec2(local) - lastReference_;
  if (!synced_ && Vec2(local) != Vec2(0)) anchoredPosition_ = Vec2(local) - ref;
  const Vec2 want = ref + anchoredPosition_;
  if (Vec2(local) != want) n.SetLocalPosition({want.x, want.y, local.z});
  lastLocal_ = want;
  lastReference_ = ref;
  synced_ = true;
}

void RectTransform::SyncChain() {
  // Root first, by recursion rather than a list: this runs for every hit test and every
  // culled tile of a frame, and should not touch the heap.
  Node* parent = GetNode().Parent();
  if (RectTransform* up = parent ? Of(parent) : nullptr) up->SyncChain();
  else if (Canvas* c = GetNode().GetComponent<Canvas>()) c->FitToScreen();
  SyncLayout();
}

Vec2 RectTransform::AnchoredPosition() {
  SyncLayout();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  SyncLayout();
  anchoredPosition_ = p;
  SyncLayout();
}

void RectTransform::SetAnchorMin(Vec2 a) { SetAnchors(a, anchorMax_); }
void RectTransform::SetAnchorMax(Vec2 a) { SetAnchors(anchorMin_, a); }

void RectTransform::SetAnchors(Vec2 mn, Vec2 mx) {
  SyncLayout();
  anchorMin_ = mn;
  anchorMax_ = mx;
  SyncLayout();
}

void RectTransform::SetPivot(Vec2 p) {
  SyncLayout();
  pivot_ = p;
  SyncLayout();
}

void RectTransform::SetSizeDelta(Vec2 s) {
  SyncLayout();
  sizeDelta_ = s;
  SyncLayout();
}

void RectTransform::SetSize(Vec2 size) {
  const Vec2 parent = IsRoot() ? Vec2(0) : Of(GetNode().Parent())->Size();
  SetSizeDelta(size - parent * (anchorMax_ - anchorMin_));
}

void RectTransform::Stretch(float inset) {
  SyncLayout();
  anchorMin_ = Vec2(0);
  anchorMax_ = Vec2(1);
  pivot_ = Vec2(0.5f);
  sizeDelta_ = Vec2(-2 * inset);
  anchoredPosition_ = Vec2(0);
  SyncLayout();
}

UiRect RectTransform::ScreenRect() {
  SyncChain();
  const UiRect r = Rect();
  const Mat4& m = GetNode().LocalToWorld();
  Vec2 mn(1e30f), mx(-1e30f);
  for (Vec2 c : {r.Min(), Vec2(r.XMax(), r.y), r.Max(), Vec2(r.x, r.YMax())}) {
    const Vec2 p = Vec2(m * Vec4(c, 0, 1));
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return UiRect::FromMinMax(mn, mx);
}

UiRect RectTransform::CanvasRect() {
  const UiRect s = ScreenRect();
  Node* root = NodePtr();
  while (root->Parent() && Of(root->Parent())) root = root->Parent();
  const Vec2 a = Vec2(root->InverseTransformPoint(Vec3(s.Min(), 0)));
  const Vec2 b = Vec2(root->InverseTransformPoint(Vec3(s.Max(), 0)));
  // Canvas units from the canvas's bottom-left corner.
  const UiRect rr = Of(root)->Rect();
  return UiRect::FromMinMax(glm::min(a, b) - rr.Min(), glm::max(a, b) - rr.Min());
}

namespace {
// The 2D part of a node's transform (UI lies in the screen plane); false when singular.
bool ScreenToLocal(const Node& n, Vec2 screen, Vec2& out) {
  const Mat4& m = n.LocalToWorld();
  const glm::mat3 a(Vec3(m[0][0], m[0][1], 0), Vec3(m[1][0], m[1][1], 0), Vec3(m[3][0], m[3][1], 1));
  if (std::abs(glm::determinant(a)) < 1e-12f) return false;
  out = Vec2(glm::inverse(a) * Vec3(screen, 1));
  return true;
}
}  // namespace

bool RectTransform::ContainsScreenPoint(Vec2 screen) {
  Vec2 l;
  return ScreenToLocal(GetNode(), screen, l) && Rect().Contains(l);
}

Vec2 RectTransform::ScreenToLocalPoint(Vec2 screen) {
  SyncChain();
  Vec2 l(0);
  ScreenToLocal(GetNode(), screen, l);
  return l;
}

}  // namespace ff
