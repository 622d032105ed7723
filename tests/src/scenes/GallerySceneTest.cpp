/*
 * Loads the gallery scene into a headless 540 x 960 app and checks its cells through the slots the
 * scene exposes. The fixture builds a fresh app for each test, and the tests then read names,
 * camera positions and model states, advancing time only by running frames.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "render/Camera.h"
#include "presentation/food/FoodModel.h"
#include "scene/Node.h"
#include "scene/Resources.h"
#include "scene/SceneManager.h"
#include "scenes/GalleryScene.h"
#include "ui/Text.h"

namespace {

struct GalleryTest : ::testing::Test {
  ff::App app{ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>(540, 960)};
  GalleryScene* gallery = nullptr;

  void SetUp() override {
    ff::Resources::SetDataDir(std::string(FF_SOURCE_DIR) + "/data");
    GalleryScene::Register(app.Scenes());
    app.Scenes().LoadScene(GalleryScene::kName);
    app.RunFrames(1);
    ff::Node* root = app.Scenes().ActiveScene()->Find("Gallery");
    // A fatal failure here makes gtest skip the test body, so the tests use gallery unchecked.
    ASSERT_NE(root, nullptr);
    gallery = root->GetComponent<GalleryScene>();
    ASSERT_NE(gallery, nullptr);
  }
  // The data folder is static state that outlives the app, so it is reset even after a failed
  // SetUp.
  void TearDown() override { ff::Resources::SetDataDir(""); }
};

TEST_F(GalleryTest, ShowsEveryFoodAndThePropsNamedAndOnScreen) {
  const auto& slots = gallery->Slots();
  // Fatal, since front() and back() on an empty list are undefined.
  ASSERT_GE(slots.size(), 43u);
  EXPECT_EQ(slots.front().name, "Bread");
  EXPECT_EQ(slots.back().name, "Plate");
  const ff::Camera* cam = ff::Camera::Main();
  ASSERT_NE(cam, nullptr);
  for (const auto& s : slots) {
    SCOPED_TRACE(s.name);
    ASSERT_FALSE(s.models.empty());
    EXPECT_EQ(s.label->GetText(), s.name);
    // The whole cell, model and name, is inside the view.
    const ff::Vec3 v = cam->WorldToViewportPoint(s.turn->Position());
    // The margin is 3% of the view: about 16 of 540 pixels across, 29 of 960 up.
    EXPECT_GT(v.x, 0.03f);
    EXPECT_LT(v.x, 0.97f);
    EXPECT_GT(v.y, 0.03f);
    EXPECT_LT(v.y, 0.97f);
    EXPECT_GT(v.z, 0);
  }
}

TEST_F(GalleryTest, FoodsTurnAndCycleWholeBitesAndLockedWhilePropsStayWhole) {
  const auto& tomato = gallery->Slots()[1];
  const auto& plate = gallery->Slots().back();
  const float z0 = tomato.turn->LocalEulerAngles().z;
  const int lookFrames = static_cast<int>(GalleryScene::kLookSeconds * 30);
  struct Step {
    ff::FoodVariant variant;
    bool locked;
  };
  // Each entry is the state one look later; the fourth is whole and unlocked again, closing the
  // cycle.
  for (const Step& want : {Step{ff::FoodVariant::OneBite, false}, Step{ff::FoodVariant::TwoBites, false},
                           Step{ff::FoodVariant::Whole, true}, Step{ff::FoodVariant::Whole, false}}) {
    app.RunFrames(lookFrames);
    EXPECT_EQ(tomato.models[0]->Variant(), want.variant);
    EXPECT_EQ(tomato.models[0]->Locked(), want.locked);
    EXPECT_EQ(plate.models[0]->Variant(), ff::FoodVariant::Whole);
    EXPECT_FALSE(plate.models[0]->Locked());
  }
  // Holds only while four looks do not add up to whole turns.
  EXPECT_NE(tomato.turn->LocalEulerAngles().z, z0);
}

}  // namespace
