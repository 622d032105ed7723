#pragma once
#include <vector>

#include "render/ExtrusionParams.h"
#include "render/Mesh.h"

namespace ff {

// Builds closed solids from ExtrusionParams: the outline extruded along z with rounded
// edges, coloured per vertex, with the details set into the top face (-z, towards the
// camera) and, when asked, the bottom face. A notched stage is a smaller closed solid of
// the same piece with the first notches cut into the rim; it keeps the details the
// notches spare.
//
// Every mesh is closed (each edge shared by exactly two triangles once vertices at one
// place are merged), wound counter-clockwise seen from outside in the engine's
// left-handed frame, with outward normals. The whole solid spans exactly the thickness
// along z, centred on z = 0; notched stages stay within it. The same parameters always build
// the same meshes.
class ExtrudedMesh {
 public:
  // Stages 0 .. `stages` - 1, stage k with k notches cut. Stage 0 is always built (it
  // sets the scale of z for all of them); another stage k only when bit k of `mask` is
  // set, else its mesh is empty.
  static std::vector<Mesh> Build(const ExtrusionParams& params, int stages, unsigned mask);
};

}  // namespace ff
