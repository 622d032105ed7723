/*
 * Instantiates food and prop templates and checks the meshes, colliders and error messages that
 * come out. The fixture points the resource loader at the project's data folder, registers the
 * factory and captures the log, where the tests look for the food or field that was refused. Built
 * model sets sit in a cache that pieces share, so the two prewarm tests clear it first. Comparing
 * the addresses of sets then shows whether a piece took the cached one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "presentation/food/FoodModelFactory.h"
#include "core/Log.h"
#include "physics/BoxCollider.h"
#include "presentation/food/FoodModel.h"
#include "render/MeshRenderer.h"
#include "scene/Node.h"
#include "scene/Resources.h"

namespace {

using nlohmann::json;

class FoodModelFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ff::Resources::SetDataDir(std::string(FF_SOURCE_DIR) + "/data");
    FoodModelFactory::Register();
    ff::Log::SetCapture(&log_);
  }
  void TearDown() override {
    // The capture points at a member of this fixture, so it is detached before the fixture is
    // destroyed.
    ff::Log::SetCapture(nullptr);
    ff::Resources::SetDataDir("");
  }
  std::string log_;
  ff::Node root_{"board"};
};

TEST_F(FoodModelFactoryTest, FoodTemplateBecomesAPickablePieceWithThreeVariants) {
  ff::Node* piece = ff::Resources::Instantiate("Prefabs/Cubes/Tomato", &root_);
  ASSERT_NE(piece, nullptr) << log_;
  auto* model = piece->GetComponent<ff::FoodModel>();
  auto* box = piece->GetComponent<ff::BoxCollider>();
  ASSERT_NE(model, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_FLOAT_EQ(box->Size().z, model->Thickness());
  EXPECT_EQ(box->CollisionLayer(), 11);
  for (const char* name : {"meshInit", "meshClipOne", "meshClipTwo"}) {
    ff::Node* child = piece->Find(name);
    ASSERT_NE(child, nullptr) << name;
    ASSERT_NE(child->GetComponent<ff::MeshRenderer>(), nullptr) << name;
  }
  EXPECT_TRUE(piece->Find("meshInit")->ActiveSelf());
  EXPECT_FALSE(piece->Find("meshClipOne")->ActiveSelf());
  EXPECT_GT(piece->Find("meshInit")->GetComponent<ff::MeshRenderer>()->GetMesh()->TriangleCount(), 100u);

  // A second piece of the same food reuses the built meshes.
  ff::Node* other = ff::Resources::Instantiate("Prefabs/Cubes/Tomato", &root_);
  ASSERT_NE(other, nullptr);
  // The address is compared, not the content: both pieces refer to one set, so a change made to it
  // through one would show on the other.
  EXPECT_EQ(&other->GetComponent<ff::FoodModel>()->ModelSet(), &model->ModelSet());
}

TEST_F(FoodModelFactoryTest, PrewarmBuildsOnceAndSkipsMissingFoods) {
  ff::FoodModelSet::ClearCache();
  FoodModelFactory::Prewarm({"Ham", "NoSuchFood"});
  EXPECT_NE(log_.find("NoSuchFood"), std::string::npos);
  const auto t = ff::Resources::LoadTemplate("Prefabs/Cubes/Ham");
  ASSERT_NE(t, nullptr);
  // The cache is looked up by the component's JSON, here the first one in the template, so the
  // food model has to come first in that list. Had Prewarm built nothing, this would be null and
  // the comparison below would fail.
  const auto before = ff::FoodModelSet::Cached(t->root["components"][0]);
  ff::Node* piece = ff::Resources::Instantiate("Prefabs/Cubes/Ham", &root_);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(&piece->GetComponent<ff::FoodModel>()->ModelSet(), before.get());
}

// A piece placed while the worker builds the same food holds the set the cache keeps,
// whichever side built it first; the worker is joined when its node goes.
TEST_F(FoodModelFactoryTest, PrewarmerHandsPiecesTheCachedSet) {
  ff::FoodModelSet::ClearCache();
  ff::Node* piece = nullptr;
  {
    // The inner block ends the owner, and the worker with it, before the cache and the log are
    // read below. Without it those reads could run beside the worker.
    ff::Node owner{"prewarm"};
    owner.AddComponent<FoodModelPrewarmer>()->Begin({"Tomato", "Ham", "Cheese"});
    // Runs on this thread while the worker may be busy with Ham too. The piece hangs under root_,
    // so it outlives the owner.
    piece = ff::Resources::Instantiate("Prefabs/Cubes/Ham", &root_);
  }
  ASSERT_NE(piece, nullptr) << log_;
  const auto t = ff::Resources::LoadTemplate("Prefabs/Cubes/Ham");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(ff::FoodModelSet::Cached(t->root["components"][0]).get(), &piece->GetComponent<ff::FoodModel>()->ModelSet());
  EXPECT_TRUE(log_.empty()) << log_;
}

TEST_F(FoodModelFactoryTest, PropsInstantiate) {
  for (const char* path : {"Prefabs/Key", "Prefabs/NewFoodLabel", "Prefabs/Plate"}) {
    ff::Node* n = ff::Resources::Instantiate(path, &root_);
    ASSERT_NE(n, nullptr) << path << ": " << log_;
    std::vector<ff::FoodModel*> parts;
    // The models may sit below the prop's top node, so the search covers its children.
    n->GetComponentsInChildren(parts);
    EXPECT_FALSE(parts.empty()) << path;
  }
}

TEST_F(FoodModelFactoryTest, BadFieldsFailTheTemplateWithTheFieldNamed) {
  struct Case {
    json component;
    const char* field;
  };
  // A complete component. The two bad copies change one thing each, so a message can be tied to
  // that field.
  const json good = {{"type", "FoodModel"}, {"shape", "disc"}, {"size", {0.8, 0.8}}, {"thickness", 0.2},
                     {"color", "#FF0000"}};
  json badShape = good;
  badShape["shape"] = "teapot";
  json badGloss = good;
  badGloss["lockMaterial"] = {{"gloss", 3}};
  // `field` is searched for as text in the log, and a nested field is given by its dotted path.
  // The box rows cover a size left out, a size with a zero side and a layer of 40.
  const std::vector<Case> cases = {
      {badShape, "shape"},
      {badGloss, "lockMaterial.gloss"},
      {{{"type", "BoxCollider"}}, "size"},
      {{{"type", "BoxCollider"}, {"size", {1, 1, 0}}}, "size"},
      {{{"type", "BoxCollider"}, {"size", {1, 1, 0.2}}, {"layer", 40}}, "layer"},
  };
  for (const Case& c : cases) {
    // Emptied for each row, since a message from an earlier one could satisfy the check: "size" is
    // expected twice in a row.
    log_.clear();
    // The template is built in memory under its own path, so the data folder needs no broken file.
    ff::Template t{"Prefabs/Cubes/Broken", {{"name", "Broken"}, {"components", json::array({c.component})}}};
    EXPECT_EQ(ff::Resources::Instantiate(t, &root_), nullptr) << c.component.dump();
    EXPECT_NE(log_.find("Prefabs/Cubes/Broken"), std::string::npos) << log_;
    EXPECT_NE(log_.find(c.field), std::string::npos) << log_;
  }
  // A refused template leaves nothing under the parent, not even a partly built node.
  EXPECT_EQ(root_.ChildCount(), 0u);
}

}  // namespace
