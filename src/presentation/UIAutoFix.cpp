#include "presentation/UIAutoFix.h"

#include "render/Screen.h"
#include "scene/Node.h"
#include "ui/RectTransform.h"

bool UIAutoFix::ScreenNeedsFix(int width, int height) const {
  if (width <= 0 || height <= 0) return false;
  if (static_cast<float>(height) / static_cast<float>(width) <= devHeigth / devWidgth) return false;
  // 750 x 1334 is a hair taller than the design but is laid out as the design.
  return height != 1334 && width != 750;
}

void UIAutoFix::Awake() {
  if (UIAdaptList.empty()) return;
  // What each element was before any fix, to start again from when the screen changes.
  for (const UIAdapt& a : UIAdaptList) {
    Original o;
    if (ff::Node* n = a.transform) {
      ff::RectTransform* rt = ff::RectTransform::Of(n);
      if (rt) {
        rt->SyncChain();  // world moves need the canvas fitted to this screen
        o.anchored = rt->AnchoredPosition();
        o.size = rt->SizeDelta();
      }
      o.local = n->LocalPosition();
      o.parentScale = n->Parent() ? n->Parent()->LossyScale().y : 1.0f;
    }
    originals_.push_back(o);
  }
  Fit();
}

void UIAutoFix::Update() {
  if (originals_.empty() || (ff::Screen::Width() == fittedWidth_ && ff::Screen::Height() == fittedHeight_)) return;
  for (size_t i = 0; i < UIAdaptList.size(); ++i) {
    ff::Node* n = UIAdaptList[i].transform;
    if (!n) continue;
    const Original& o = originals_[i];
    if (ff::RectTransform* rt = ff::RectTransform::Of(n)) {
      rt->SetAnchoredPosition(o.anchored);
      rt->SetSizeDelta(o.size);
    } else {
      n->SetLocalPosition(o.local);
    }
  }
  Fit();
}

void UIAutoFix::Fit() {
  fittedWidth_ = ff::Screen::Width();
  fittedHeight_ = ff::Screen::Height();
  if (!ScreenNeedsFix(fittedWidth_, fittedHeight_)) return;
  for (size_t i = 0; i < UIAdaptList.size(); ++i) {
    const UIAdapt& a = UIAdaptList[i];
    ff::Node* n = a.transform;
    if (!n) continue;
    ff::RectTransform* rt = ff::RectTransform::Of(n);
    if (rt) rt->SyncChain();
    // Distances are pixels of the screen the fix was made on; on a resized one they keep
    // their length in the layout.
    const float now = n->Parent() ? n->Parent()->LossyScale().y : 1.0f;
    const float k = originals_[i].parentScale > 0 ? now / originals_[i].parentScale : 1.0f;
    const ff::Vec3 down(0, -a.moveDistance * k, 0);
    switch (a.uiPosition) {
      case AnchorPreSet::MIDDLE:
        if (n->LocalPosition().y > 0) n->SetPosition(n->Position() - down);
        else if (n->LocalPosition().y < 0) n->SetLocalPosition(n->LocalPosition() + down);
        break;
      case AnchorPreSet::TOP:
      case AnchorPreSet::BUTTOM:
        n->SetPosition(n->Position() + down);
        break;
    }
    if (a.enableAdaptHeight && rt) rt->SetSizeDelta(rt->SizeDelta() + ff::Vec2(0, a.adaptHeight));
  }
}
