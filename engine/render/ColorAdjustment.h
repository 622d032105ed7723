#pragma once
#include "core/Math.h"
#include "render/Mesh.h"

namespace ff {

// A colour seen through an adjustment: `saturation` 0 is grey and 1 keeps the colour,
// `brightness` scales, then `tint` (scaled by the brightness) is blended in by
// `tintAmount`. The defaults keep every colour as it is.
struct ColorAdjustment {
  float saturation = 1;
  float brightness = 1;
  Color tint{1, 1, 1, 1};
  float tintAmount = 0;

  Color Apply(Color c) const;
  // A copy of `mesh` with every vertex colour adjusted, under a new version.
  Mesh Recolored(const Mesh& mesh) const;
};

}  // namespace ff
