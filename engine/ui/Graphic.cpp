/*
 * Finds the rectangle a graphic draws in, and adds one on waking if missing.
 */
#include "ui/Graphic.h"

#include "scene/Node.h"
#include "ui/RectTransform.h"

namespace ff {

RectTransform* Graphic::Rect() const { return RectTransform::Of(NodePtr()); }

void Graphic::Awake() {
  if (!Rect()) GetNode().AddComponent<RectTransform>();
}

}  // namespace ff
