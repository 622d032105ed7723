#pragma once
#include <cstdint>

#include "scene/Component.h"

namespace ff {

// Draws the 3D meshes on `LayerMask` at this element's place in the UI's drawing order:
// over what the canvas drew before it, under what follows (3D models shown on pages).
class UiMeshes : public Component {
 public:
  explicit UiMeshes(uint32_t layerMask = 0) : mask_(layerMask) {}
  uint32_t LayerMask() const { return mask_; }
  void SetLayerMask(uint32_t m) { mask_ = m; }

 private:
  uint32_t mask_;
};

}  // namespace ff
