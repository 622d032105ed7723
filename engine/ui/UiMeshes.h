#pragma once
#include <cstdint>

#include "scene/Component.h"

namespace ff {

// Draws the 3D meshes on `LayerMask` that lie in this element's own subtree, at its
// place in the UI's drawing order: over what the canvas drew before it, under what
// follows (3D models shown on pages). Each page holds its own, so two open pages never
// draw each other's models.
class UiMeshes : public Component {
 public:
  explicit UiMeshes(uint32_t layerMask = 0) : mask_(layerMask) {}
  uint32_t LayerMask() const { return mask_; }
  void SetLayerMask(uint32_t m) { mask_ = m; }

 private:
  uint32_t mask_;
};

}  // namespace ff
