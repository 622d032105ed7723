/*
 * Meshes one piece by sampling each face on a grid of rim angles and rings, then joining the two
 * faces with walls. Positions and colours come from the piece, and vertices and triangles go to
 * the assembler. Both faces must be built before the walls, because the walls reuse the vertices
 * of the face edges.
 */
#include "render/ExtrudedBody.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "render/ExtrudedPiece.h"
#include "render/MeshAssembler.h"

namespace ff {

namespace {

// A vertex that may be split in two along a colour seam: `in` for the strip inside the
// ring, `out` for the strip outside it.
struct RingVertex {
  uint32_t in, out;
};

// Sums the three channel differences, ignoring alpha: a total of 0.02 keeps one shared vertex,
// 0.04 splits it.
bool Differs(Color a, Color b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.03f;
}

}  // namespace

void BuildExtrudedBody(const ExtrudedPiece& pc, MeshAssembler& as) {
  const ExtrusionParams& s = pc.params();
  const auto& sm = pc.Samples();
  const auto& rings = pc.Rings();
  const size_t n = sm.size(), k = rings.size();
  constexpr float kEps = 0.004f;
  const bool ring = s.IsRing();

  auto face = [&](bool top) {
    std::vector<std::vector<RingVertex>> grid(n, std::vector<RingVertex>(k));
    for (size_t i = 0; i < n; ++i) {
      for (size_t r = 0; r < k; ++r) {
        const float rad = pc.RadiusAt(sm[i], rings[r]);
        const Vec2 p = sm[i].d * rad;
        // The radius follows the cut rim, but rho is measured on the uncut outline, so the pattern
        // stays in place when notches squeeze the rings inward.
        const float rho = pc.RhoU(sm[i].th, rad);
        const Vec3 pos(p, top ? pc.TopZ(sm[i].th, rho, p) : pc.BottomZ(sm[i].th, rho, p));
        auto colorAt = [&](float rr) {
          return top ? pc.TopColor(sm[i].th, rr, p) : pc.BottomColor(sm[i].th, rr, p);
        };
        // The colour is read slightly inside and slightly outside the ring to find a seam there.
        // Both reads use the same position, so jitter scales them equally and adds no difference
        // of its own.
        const Color ci = pc.Jittered(colorAt(std::max(0.0f, rho - kEps)), pos);
        const Color co = pc.Jittered(colorAt(std::min(1.0f, rho + kEps)), pos);
        RingVertex v;
        v.in = as.Add(pos, ci, 0);
        v.out = Differs(ci, co) ? as.Add(pos, co, 0) : v.in;
        grid[i][r] = v;
      }
    }
    if (!ring) {
      // Centre fan.
      const Vec3 cpos(0, 0, top ? pc.TopZ(0, 0, {}) : pc.BottomZ(0, 0, {}));
      const Color cc = pc.Jittered(top ? pc.TopColor(0, 0, {}) : pc.BottomColor(0, 0, {}), cpos);
      const uint32_t c = as.Add(cpos, cc, 0);
      for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        // The two faces look in opposite directions, so their winding is reversed.
        if (top) as.Tri(c, grid[j][0].in, grid[i][0].in);
        else as.Tri(c, grid[i][0].in, grid[j][0].in);
      }
    }
    for (size_t r = 0; r + 1 < k; ++r) {
      for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        // A strip takes the outward colour of its inner ring and the inward colour of its outer
        // ring, which keeps both its edges on its own side of a seam.
        const uint32_t a = grid[i][r].out, b = grid[j][r].out, c = grid[j][r + 1].in, d = grid[i][r + 1].in;
        if (top) as.Quad(a, b, c, d);
        else as.Quad(a, d, c, b);
      }
    }
    return grid;
  };
  const auto topGrid = face(true);
  const auto botGrid = face(false);

  // Rounded outer wall: top edge, upper shoulder, lower shoulder, bottom edge.
  auto wall = [&](bool outer) {
    std::vector<std::array<uint32_t, 4>> col(n);
    const size_t rt = outer ? k - 1 : 0;
    for (size_t i = 0; i < n; ++i) {
      const RimSample& q = sm[i];
      const float edgeR = outer ? q.Rb : q.Rin;
      const Vec2 p = q.d * edgeR;
      const float rhoTop = outer ? 1.0f : 0.0f;
      // The face ends one bevel short of the wall radius, and this step is what rounds the edge.
      const Vec2 pt = q.d * pc.RadiusAt(q, rhoTop);
      const float zt = pc.TopZ(q.th, pc.RhoU(q.th, glm::length(pt)), pt);
      const float zb = pc.BottomZ(q.th, pc.RhoU(q.th, glm::length(pt)), pt);
      // Each shoulder takes at most 30% of the wall's height, leaving at least 40% between them.
      const float zs = std::min(0.55f * pc.Bevel(), 0.3f * (zb - zt));
      Color wc = outer ? (q.notched ? pc.NotchColor(q.th, edgeR) : pc.SideColor(q.th)) : pc.InnerSideColor(q.th);
      const Vec3 b(p, zt + zs), c(p, zb - zs);
      // The column runs from top to bottom. Its ends are existing face vertices, on the side of
      // the seam that faces the wall.
      col[i] = {outer ? topGrid[i][rt].out : topGrid[i][rt].in, as.Add(b, pc.Jittered(wc, b), 0),
                as.Add(c, pc.Jittered(ScaleRgb(wc, 0.92f), c), 0), outer ? botGrid[i][rt].out : botGrid[i][rt].in};
    }
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      for (int m = 0; m < 3; ++m) {
        // The hole's wall faces the axis, so its winding is the reverse of the outer wall's.
        if (outer) as.Quad(col[i][m], col[j][m], col[j][m + 1], col[i][m + 1]);
        else as.Quad(col[i][m], col[i][m + 1], col[j][m + 1], col[j][m]);
      }
    }
  };
  wall(true);
  if (ring) wall(false);
}

}  // namespace ff
