/*
 * Builds extruded solids from parameters and checks the meshes by their geometry. Dressed gives a
 * shape the shared size, surface details and two notches, ExtrudedMesh::Build turns it into three
 * stages, and Inspect reduces a mesh to the facts that are compared. The second test holds a stage
 * built alone against the same stage of a full build.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/ExtrudedMesh.h"
#include "render/Outline.h"
#include "support/MeshGeometry.h"

namespace ff {
namespace {

// Takes s by value and overwrites only the shared fields, so the ring, inside and lobe settings of
// the caller survive. Two notches go with the three stages the tests ask for: uncut, one cut, both
// cut.
ExtrusionParams Dressed(ExtrusionParams s) {
  s.size = {0.8f, 0.6f};
  s.thickness = 0.15f;
  s.color = Color::Hex(0xD04020);
  s.dome = 0.3f;
  s.bands = {{0.8f, 1.01f, Color(1, 1, 1), false, 0, 0}};
  ExtrusionDetail specks;
  specks.count = 12;
  specks.colors = {Color(0, 0, 0)};
  specks.bottom = true;
  s.details = {specks};
  s.notches = {{1.0f, 0.4f}, {1.8f, 0.4f}};
  return s;
}

// Each outline, dressed with a band, a dome and specks on both faces: every stage is a
// sound solid inside the footprint, the whole one spans the thickness, and each notch
// takes a piece away.
TEST(ExtrudedMesh, EveryStageIsAClosedOutwardSolidAndNotchesShrinkIt) {
  struct Case {
    const char* what;
    ExtrusionParams params;
  };
  ExtrusionParams ring;
  ring.ring = true;
  ExtrusionParams box;
  box.inside = [](Vec2 q) { return RoundBoxDistance(q, {1, 1}, 0.3f) < 0; };
  box.lobes = 5;
  box.lobeDepth = 0.1f;
  const std::vector<Case> cases = {{"disc", Dressed({})}, {"ring", Dressed(ring)}, {"lobed box", Dressed(box)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Mesh> meshes = ExtrudedMesh::Build(c.params, 3, 0b111);
    ASSERT_EQ(meshes.size(), 3u);
    std::vector<Geometry> g;
    for (const Mesh& m : meshes) {
      g.push_back(Inspect(m));
      SCOPED_TRACE("stage " + std::to_string(g.size() - 1));
      EXPECT_TRUE(g.back().closed && g.back().consistent);
      EXPECT_EQ(g.back().degenerate, 0);
      EXPECT_EQ(g.back().normalsAgainstFaces, 0);
      EXPECT_TRUE(g.back().normalsUnit && g.back().colorsInRange);
      // The limits are half of the 0.8 by 0.6 size and of the 0.15 thickness, 0.4, 0.3 and 0.075,
      // for a solid centred on the origin; the small extras absorb float rounding.
      EXPECT_GE(g.back().lo.x, -0.4f - 1e-4f);
      EXPECT_LE(g.back().hi.y, 0.3f + 1e-4f);
      EXPECT_GE(g.back().zmin, -0.075f - 1e-5f);
      EXPECT_LE(g.back().zmax, 0.075f + 1e-5f);
    }
    EXPECT_NEAR(g[0].zmax - g[0].zmin, 0.15f, 1e-5f);
    EXPECT_GT(g[0].hi.x - g[0].lo.x, 0.7f);
    EXPECT_LT(g[1].volume, g[0].volume * 0.97);
    EXPECT_LT(g[2].volume, g[1].volume * 0.97);
  }
}

TEST(ExtrudedMesh, AStageBuiltAloneMatchesItsPlaceInTheFullBuild) {
  const ExtrusionParams s = Dressed({});
  const std::vector<Mesh> all = ExtrudedMesh::Build(s, 3, 0b111);
  // Bit i of the mask asks for stage i, so 0b100 builds stage 2 only; it still sits at index 2,
  // after empty slots.
  const std::vector<Mesh> one = ExtrudedMesh::Build(s, 3, 0b100);
  EXPECT_TRUE(one[1].vertices.empty());
  ASSERT_EQ(one[2].vertices.size(), all[2].vertices.size());
  EXPECT_EQ(one[2].indices, all[2].indices);
  for (size_t i = 0; i < all[2].vertices.size(); ++i)
    ASSERT_EQ(one[2].vertices[i].position, all[2].vertices[i].position) << i;
}

}  // namespace
}  // namespace ff
