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
  if (UIAdaptList.empty() || !ScreenNeedsFix(ff::Screen::Width(), ff::Screen::Height())) return;
  for (const UIAdapt& a : UIAdaptList) {
    ff::Node* n = a.transform;
    if (!n) continue;
    ff::RectTransform* rt = ff::RectTransform::Of(n);
    if (rt) rt->SyncChain();  // world moves need the canvas fitted to this screen
    const ff::Vec3 down(0, -a.moveDistance, 0);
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
