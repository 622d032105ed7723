/*
 * Reads the food catalogue and its JSON templates, turns their FoodModel descriptions into one
 * mesh per variant, and measures those meshes for closed surfaces, outward normals, size and
 * volume. Hand-written descriptions then cover the shapes with and without details, the wording of
 * errors and the colour rules, and the last test drives a FoodModel component on a node. Foods are
 * addressed by their position in the catalogue, so its order is part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "presentation/food/FoodModel.h"
#include "presentation/food/FoodModelSet.h"
#include "render/MeshRenderer.h"
#include "presentation/food/ModelBuilder.h"
#include "scene/Node.h"
#include "support/MeshGeometry.h"

namespace ff {
namespace {

using nlohmann::json;

const std::string kData = std::string(FF_SOURCE_DIR) + "/data";

// A path that can't be opened is recorded as a failure with its name, then parsing the empty text
// throws, which ends the calling test instead of letting it go on with empty data.
json ReadJson(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::stringstream ss;
  ss << in.rdbuf();
  return json::parse(ss.str());
}

// Gives the first component of that type, or null when there is none. The pointer leads into the
// node passed in, so the caller must keep that json in a variable for as long as it uses the
// result.
const json* Component(const json& node, const std::string& type) {
  if (!node.contains("components")) return nullptr;
  for (const json& c : node["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

// Every FoodModel description in a template tree.
void CollectModels(const json& node, std::vector<json>& out) {
  // Copies the description, because a caller may pass a temporary tree, as the props test does. A
  // node's own model comes before those of its children.
  if (const json* fm = Component(node, "FoodModel")) out.push_back(*fm);
  if (node.contains("children"))
    for (const json& c : node["children"]) CollectModels(c, out);
}

std::vector<std::string> Catalogue() { return ReadJson(kData + "/GameData/Food.json").get<std::vector<std::string>>(); }

TEST(FoodCatalogue, HasFortyPlainNamesEachWithATemplateAndTheCoverFirst) {
  const std::vector<std::string> foods = Catalogue();
  // Fatal on a short list, since the cover is read from foods[0] further down.
  ASSERT_GE(foods.size(), 40u);
  std::set<std::string> seen;
  for (const std::string& name : foods) {
    // insert() reports false in second when the name is already in the set, so a repeated name
    // fails at its second appearance.
    EXPECT_TRUE(seen.insert(name).second) << "duplicate " << name;
    EXPECT_FALSE(name.empty());
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    for (char c : name) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << name;
    EXPECT_TRUE(std::filesystem::exists(kData + "/Prefabs/Cubes/" + name + ".json")) << name;
  }
  // The cover closes the finished stack at both ends: a bread slice.
  const json cover = ReadJson(kData + "/Prefabs/Cubes/" + foods[0] + ".json");
  ASSERT_NE(Component(cover, "FoodModel"), nullptr);
  EXPECT_EQ((*Component(cover, "FoodModel"))["shape"], "bread");
}

TEST(FoodCatalogue, RewardFoodsCarryTheShiniestLook) {
  const std::vector<std::string> foods = Catalogue();
  // Loads the template of food i and gives the gloss it has once unlocked. A food without an
  // unlockMaterial passes a null json along with the default look.
  auto gloss = [&](size_t i) {
    const json t = ReadJson(kData + "/Prefabs/Cubes/" + foods[i] + ".json");
    return FoodMaterial::FromJson((*Component(t, "FoodModel")).value("unlockMaterial", json()),
                                  FoodMaterial::UnlockedDefault())
        .gloss;
  };
  // Zero-based positions in Food.json. Inserting or moving a food there shifts them, and this set
  // has to follow.
  const std::set<size_t> rewards = {12, 14, 15, 22, 26, 35};
  // Ends up as the highest gloss among the foods outside the set. Each reward must then beat that
  // one value strictly; a tie fails.
  float plain = 0;
  for (size_t i = 0; i < foods.size(); ++i)
    if (!rewards.count(i)) plain = std::max(plain, gloss(i));
  for (size_t i : rewards) EXPECT_GT(gloss(i), plain) << foods[i];
}

// Every shipped food: closed, outward, collider matching, bites shrinking the piece.
TEST(FoodTemplates, EveryFoodBuildsClosedOutwardPiecesThatBitesShrink) {
  for (const std::string& name : Catalogue()) {
    SCOPED_TRACE(name);
    const json t = ReadJson(kData + "/Prefabs/Cubes/" + name + ".json");
    // The name inside the template must match the file name it was found by.
    EXPECT_EQ(t.value("name", ""), name);
    const json* fm = Component(t, "FoodModel");
    const json* box = Component(t, "BoxCollider");
    // Both pointers are dereferenced below, so a missing component stops the whole test here and
    // the remaining foods go unchecked.
    ASSERT_NE(fm, nullptr);
    ASSERT_NE(box, nullptr);
    // The fallback of -1 makes a template without a layer fail.
    EXPECT_EQ(box->value("layer", -1), 11);
    const float thickness = ModelBuilder::Thickness(*fm);
    const Vec3 size((*box)["size"][0], (*box)["size"][1], (*box)["size"][2]);
    const Vec3 center((*box)["center"][0], (*box)["center"][1], (*box)["center"][2]);
    EXPECT_FLOAT_EQ(size.z, thickness);
    // With the collider centred on the origin, the bounds below can be compared with plus and
    // minus half its size.
    EXPECT_EQ(center, Vec3(0));

    const auto meshes = ModelBuilder::BuildAll(*fm);
    Geometry g[kFoodVariantCount];
    // The index follows FoodVariant: 0 is the whole piece, 1 has one bite and 2 has two.
    for (int v = 0; v < kFoodVariantCount; ++v) {
      SCOPED_TRACE("variant " + std::to_string(v));
      g[v] = Inspect(meshes[v]);
      EXPECT_TRUE(g[v].closed);
      EXPECT_TRUE(g[v].consistent);
      EXPECT_EQ(g[v].degenerate, 0);
      EXPECT_GT(g[v].volume, 0);
      EXPECT_EQ(g[v].normalsAgainstFaces, 0);
      EXPECT_TRUE(g[v].normalsUnit);
      EXPECT_TRUE(g[v].colorsInRange);
      // Inside the collider, and modest enough to draw forty at once.
      EXPECT_GE(g[v].lo.x, -0.5f * size.x - 1e-3f);
      // The slack absorbs rounding: a collider 0.8 wide lets the mesh reach 0.401 on either side.
      EXPECT_LE(g[v].hi.x, 0.5f * size.x + 1e-3f);
      EXPECT_GE(g[v].lo.y, -0.5f * size.y - 1e-3f);
      EXPECT_LE(g[v].hi.y, 0.5f * size.y + 1e-3f);
      EXPECT_GE(g[v].zmin, -0.5f * thickness - 1e-4f);
      EXPECT_LE(g[v].zmax, 0.5f * thickness + 1e-4f);
      // Forty whole pieces share a screen; bitten ones only the finished stack.
      EXPECT_LE(meshes[v].TriangleCount(), v == 0 ? 1600u : 2000u);
    }
    // Only the whole piece has to span the full thickness, centred on zero; the bitten ones just
    // have to stay within it.
    EXPECT_NEAR(g[0].zmax - g[0].zmin, thickness, 1e-4f);
    EXPECT_NEAR(g[0].zmin, -0.5f * thickness, 1e-4f);
    // The whole piece nearly fills its collider, so picking matches what is seen.
    EXPECT_GT(g[0].hi.x - g[0].lo.x, 0.85f * size.x);
    EXPECT_GT(g[0].hi.y - g[0].lo.y, 0.85f * size.y);
    // Each bite must take more than 3 % of the volume left before it: from 0.100 the first has to
    // go below 0.097. The top area must drop as well, so thinning a piece would not count as
    // biting it.
    EXPECT_LT(g[1].volume, g[0].volume * 0.97);
    EXPECT_LT(g[2].volume, g[1].volume * 0.97);
    EXPECT_LT(g[1].topArea, g[0].topArea);
    EXPECT_LT(g[2].topArea, g[1].topArea);
  }
}

// Props may hold several models at different depths, so the whole tree is searched. The check for
// an empty list keeps a prop without models from passing unexamined.
TEST(FoodTemplates, PropsBuildClosedModels) {
  for (const char* prop : {"Key", "NewFoodLabel", "Plate"}) {
    SCOPED_TRACE(prop);
    std::vector<json> models;
    CollectModels(ReadJson(kData + "/Prefabs/" + std::string(prop) + ".json"), models);
    ASSERT_FALSE(models.empty());
    for (const json& fm : models) {
      const Geometry g = Inspect(ModelBuilder::Build(fm, FoodVariant::Whole));
      EXPECT_TRUE(g.closed && g.consistent);
      EXPECT_GT(g.volume, 0);
      EXPECT_EQ(g.normalsAgainstFaces, 0);
    }
  }
}

// The smallest description the tests start from. Pairs that begin with a string become object
// members, while the two plain numbers of the size become an array.
json Sample(const std::string& shape) {
  return json{{"shape", shape}, {"size", {0.8, 0.8}}, {"thickness", 0.2}, {"color", "#E63B2E"}};
}

// Each shape of the vocabulary, bare and with every kind of dressing, stays a sound solid.
TEST(ModelBuilder, EveryShapeWithEveryDetailIsASoundSolid) {
  for (const std::string& shape : ModelBuilder::Shapes()) {
    SCOPED_TRACE(shape);
    json dressed = Sample(shape);
    dressed["dome"] = 0.3;
    dressed["ripple"] = {{"amplitude", 0.3}, {"frequency", 5}};
    // json::array keeps the single band as a list with one entry. Here and in the details the
    // nested braces alone could be read as something else.
    dressed["bands"] = json::array({{{"from", 0.8}, {"to", 1}, {"color", "#FFFFFF"}}});
    dressed["segments"] = {{"count", 5}, {"color", "#FF9000"}};
    dressed["details"] = json::array(
        {{{"layout", "random"}, {"count", 10}, {"color", "#000000"}, {"faces", "both"}},
         {{"layout", "lines"}, {"count", 3}, {"size", {0.08, 0.03}}, {"sides", 4}, {"color", "#333333"}},
         {{"layout", "ring"}, {"count", 6}, {"color", "#FFFFFF"}},
         {{"layout", "grid"}, {"size", {0.06, 0.06}}, {"sides", 4}, {"spacing", 0.15}, {"color", "#AA8800"}},
         {{"layout", "center"}, {"size", {0.12, 0.12}}, {"height", 0.04}, {"color", "#FFFF00"}}});
    // The bare shape runs beside the dressed one, so a failure that shows up in both points at the
    // shape and not at its details.
    for (const json& model : {Sample(shape), dressed}) {
      const auto meshes = ModelBuilder::BuildAll(model);
      for (int v = 0; v < kFoodVariantCount; ++v) {
        const Geometry g = Inspect(meshes[v]);
        EXPECT_TRUE(g.closed && g.consistent) << "variant " << v;
        EXPECT_EQ(g.degenerate, 0) << "variant " << v;
        EXPECT_GT(g.volume, 0) << "variant " << v;
      }
    }
  }
}

// Takes the first component, so the template has to list its FoodModel first. Building one variant
// alone must give the same result as picking it from the full set, where TwoBites sits at position
// 2.
TEST(ModelBuilder, SameDescriptionBuildsTheSameMeshAndOneVariantMatchesAll) {
  const json model = ReadJson(kData + "/Prefabs/Cubes/Tomato.json")["components"][0];
  const auto all = ModelBuilder::BuildAll(model);
  const Mesh again = ModelBuilder::Build(model, FoodVariant::TwoBites);
  // Fatal on a mismatch, because the loop below indexes both vertex lists by the same count.
  ASSERT_EQ(again.vertices.size(), all[2].vertices.size());
  EXPECT_EQ(again.indices, all[2].indices);
  for (size_t i = 0; i < again.vertices.size(); ++i) {
    EXPECT_EQ(again.vertices[i].position, all[2].vertices[i].position);
    EXPECT_EQ(again.vertices[i].color, all[2].vertices[i].color);
  }
}

TEST(ModelBuilder, BadDescriptionsNameTheField) {
  // The field is the text the error must contain, quotes included, so that 'size' can't be
  // satisfied by a longer word around it.
  struct Case {
    const char* what;
    json model;
    const char* field;
  };
  // Changes one key of a valid disc, which leaves a single reason for the build to refuse it.
  auto with = [](const char* key, json value) {
    json m = Sample("disc");
    m[key] = std::move(value);
    return m;
  };
  json noThickness = Sample("disc");
  // Removing a key needs its own copy, as the helper above can only set one.
  noThickness.erase("thickness");
  const std::vector<Case> cases = {
      {"unknown shape", with("shape", "cube"), "'shape'"},
      {"no thickness", noThickness, "'thickness'"},
      {"negative thickness", with("thickness", -0.1), "'thickness'"},
      {"colour text", with("color", "red"), "'color'"},
      {"colour channel", with("color", json::array({1.5, 0, 0})), "'color'"},
      {"size shape", with("size", json::array({0.8})), "'size'"},
      {"band order", with("bands", json::array({{{"from", 0.6}, {"to", 0.4}, {"color", "#FFFFFF"}}})),
       "'bands[0].to'"},
      {"detail layout", with("details", json::array({{{"layout", "spiral"}, {"color", "#FFFFFF"}}})),
       "'details[0].layout'"},
      {"detail colour", with("details", json::array({{{"layout", "ring"}}})), "'details[0].color'"},
      {"one bite", with("bites", json::array({{{"angle", 10}}})), "'bites'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A build that returns reaches ADD_FAILURE. An exception of another type is not caught here
    // and fails the test as well.
    try {
      ModelBuilder::Build(c.model, FoodVariant::Whole);
      ADD_FAILURE() << "accepted";
    } catch (const ModelError& e) {
      EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
  }
  // The table has already shown that this shape is refused, so only the message is examined. The
  // word bread is not in the input and can only come from the list of shapes.
  try {
    ModelBuilder::Build(with("shape", "cube"), FoodVariant::Whole);
  } catch (const ModelError& e) {
    EXPECT_NE(std::string(e.what()).find("bread"), std::string::npos) << "lists the known shapes: " << e.what();
  }
  EXPECT_THROW(FoodMaterial::FromJson(json{{"gloss", "high"}}, {}, "lockMaterial"), ModelError);
}

TEST(ModelBuilder, LockedColourIsGreyerAndDarkerAndTheUnlockedLookKeepsColours) {
  const FoodMaterial lock = FoodMaterial::LockedDefault();
  for (Color c : {Color::Hex(0xE63B2E), Color::Hex(0x79C13F), Color::Hex(0xFFC93C), Color(1, 1, 1), Color(0, 0, 0)}) {
    const Color g = ModelBuilder::LockedColor(c, lock);
    // Distance between the strongest and weakest channel: 0 for any grey, 1 for a pure primary.
    auto spread = [](Color x) { return std::max({x.r, x.g, x.b}) - std::min({x.r, x.g, x.b}); };
    auto luma = [](Color x) { return 0.299f * x.r + 0.587f * x.g + 0.114f * x.b; };
    // The constants leave room at the dark and grey end. White has spread 0 and may gain a tint of
    // up to 0.06. Its brightness of 1 must fall to 0.7 or less, while black may rise as far as
    // 0.2.
    EXPECT_LE(spread(g), 0.35f * spread(c) + 0.06f);
    EXPECT_LE(luma(g), std::max(0.7f * luma(c), 0.2f));
    for (float ch : {g.r, g.g, g.b}) EXPECT_TRUE(ch >= 0 && ch <= 1);
    const Color same = ModelBuilder::ApplyMaterial(c, FoodMaterial::UnlockedDefault());
    EXPECT_NEAR(same.r, c.r, 1e-6f);
    EXPECT_NEAR(same.g, c.g, 1e-6f);
    EXPECT_NEAR(same.b, c.b, 1e-6f);
  }
}

TEST(FoodModel, ShowsOneVariantNodeAndSwapsToTheGreyMeshWhenLocked) {
  const json model = ReadJson(kData + "/Prefabs/Cubes/Cheese.json")["components"][0];
  Node node("Cheese");
  auto* food = node.AddComponent<FoodModel>(FoodModelSet::Cached(model));
  EXPECT_FLOAT_EQ(food->Thickness(), 0.12f);
  // Lists the active variants instead of returning one, so that showing none or two at once fails
  // the comparison too.
  auto shown = [&] {
    std::vector<int> on;
    for (int v = 0; v < kFoodVariantCount; ++v)
      if (food->VariantNode(static_cast<FoodVariant>(v))->ActiveSelf()) on.push_back(v);
    return on;
  };
  EXPECT_EQ(shown(), std::vector<int>{0});
  EXPECT_STREQ(food->VariantNode(FoodVariant::OneBite)->Name().c_str(), "meshClipOne");
  food->SetVariant(FoodVariant::TwoBites);
  EXPECT_EQ(shown(), std::vector<int>{2});
  // Compares addresses: the component must use the mesh object of its set and not an equal copy.
  EXPECT_EQ(&food->CurrentMesh(), food->ModelSet().VariantMesh(FoodVariant::TwoBites).get());

  // Copied by value, since locking makes CurrentMesh() return a different mesh.
  const Color before = food->CurrentMesh().vertices[0].color;
  food->SetLocked(true);
  const Color after = food->CurrentMesh().vertices[0].color;
  EXPECT_EQ(after, ModelBuilder::LockedColor(before, food->ModelSet().lockMaterial));
  EXPECT_EQ(food->VariantRenderer(FoodVariant::TwoBites)->SharedMesh(), food->ModelSet().LockedMesh(FoodVariant::TwoBites));
  // A variant shown while locked is grey too, though only the shown one is recoloured.
  food->SetVariant(FoodVariant::Whole);
  EXPECT_EQ(food->VariantRenderer(FoodVariant::Whole)->SharedMesh(), food->ModelSet().LockedMesh(FoodVariant::Whole));
  // Back to the variant whose colour was noted, so that vertex 0 means the same vertex in the last
  // comparison.
  food->SetVariant(FoodVariant::TwoBites);
  food->SetLocked(false);
  EXPECT_EQ(food->CurrentMesh().vertices[0].color, before);
  // Pieces of one food share their meshes.
  EXPECT_EQ(FoodModelSet::Cached(model).get(), &food->ModelSet());
}

}  // namespace
}  // namespace ff
