#pragma once
#include "scene/Component.h"

namespace ff {

// Cuts what is drawn below its node to the node's rectangle on screen (axis-aligned),
// and hides it from the pointer outside it: the viewport of a scroll view.
// 3D meshes placed in the UI (UiMeshes) below it are cut to it as well.
class RectMask : public Component {};

}  // namespace ff
