#pragma once
#include "core/Math.h"
#include "scene/Node.h"
#include "ui/RectTransform.h"

// A child of `parent` with a rect transform: anchored at `anchor` (0..1 of the parent),
// `size` in canvas units, offset by `position` from the anchor. The scene builders' one
// way of placing a screen element.
inline ff::Node* UiElement(ff::Node* parent, const char* name, ff::Vec2 anchor, ff::Vec2 size,
                           ff::Vec2 position = {0, 0}) {
  ff::Node* n = parent->CreateChild(name);
  auto* rt = n->AddComponent<ff::RectTransform>();
  rt->SetAnchor(anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return n;
}
