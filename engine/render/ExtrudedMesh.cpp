/*
 * Builds the requested stages in rising order: body, details, z scaling, then normals. Details are
 * placed once, on the piece without notches, and later stages only filter them. Stage 0 must come
 * first because its depth range scales all the others.
 */
#include "render/ExtrudedMesh.h"

#include <algorithm>

#include "render/ExtrudedBody.h"
#include "render/ExtrudedPiece.h"
#include "render/MeshAssembler.h"
#include "render/Outline.h"
#include "render/SurfaceDetails.h"

namespace ff {

std::vector<Mesh> ExtrudedMesh::Build(const ExtrusionParams& s, int stages, unsigned mask) {
  std::vector<Mesh> out(static_cast<size_t>(std::max(stages, 1)));
  const Outline outline(s);
  const std::vector<DetailPuck> details = PlaceDetails(ExtrudedPiece(s, outline, 0));
  float zmin = 0, zmax = 0;
  for (int v = 0; v < static_cast<int>(out.size()); ++v) {
    if (v != 0 && !(mask & (1u << v))) continue;
    ExtrudedPiece pc(s, outline, v);
    MeshAssembler as;
    BuildExtrudedBody(pc, as);
    for (const DetailPuck& p : details)
      if (v == 0 || DetailFits(pc, p, 0.004f)) BuildDetail(pc, p, as);
    Mesh& m = as.mesh();
    if (v == 0) {
      zmin = 1e9f;
      zmax = -1e9f;
      for (const Vertex& vx : m.vertices) {
        zmin = std::min(zmin, vx.position.z);
        zmax = std::max(zmax, vx.position.z);
      }
    }
    // A raw depth of 1.25 with thickness 1 gives a factor of 0.8. Notched stages reuse stage 0's
    // range, so uncut surfaces keep their height from stage to stage.
    const float k = s.thickness / std::max(zmax - zmin, 1e-6f);
    const float mid = 0.5f * (zmin + zmax);
    for (Vertex& vx : m.vertices) vx.position.z = (vx.position.z - mid) * k;
    // Scaling z changes the slopes, so normals have to be computed after it.
    as.ComputeNormals();
    // Kept for as long as the model is: without the slack of growing while assembled.
    m.vertices.shrink_to_fit();
    m.indices.shrink_to_fit();
    out[v] = std::move(m);
  }
  for (Mesh& m : out) ++m.version;
  return out;
}

}  // namespace ff
