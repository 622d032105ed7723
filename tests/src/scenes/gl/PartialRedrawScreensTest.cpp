#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioSystem.h"
#include "autoplay/AutoPlayer.h"
#include "game/GameManager.h"
#include "model/ApplicationModel.h"
#include "model/LevelCatalog.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/SdlPlatform.h"
#include "prefs/Prefs.h"
#include "presentation/food/FoodModelFactory.h"
#include "render/Redraw.h"
#include "scene/Node.h"
#include "scene/Resources.h"
#include "scene/Scene.h"
#include "scenes/GameScene.h"
#include "services/ads/BriskADManager.h"
#include "ui/pages/FoodPage.h"
#include "ui/pages/PageManager.h"

// The game's own screens through SDL's offscreen driver at 540 x 960: the game scene with
// its guide hand, the food collection with its turning tiles, and two levels played
// through the pointer (flips and the completion sequence). At each checked frame the
// picture drawn in parts must equal the same frame drawn whole, every pixel. With
// FF_RENDER_SHEET=<folder> the checked frames are written there as <name>-parts.png and
// <name>-whole.png, for looking at them.
//
// The real GL driver runs in-process here; Mesa keeps a few allocations of its JIT threads
// past exit, which a sanitizer build would report as leaks of this binary.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

struct PartialRedrawScreens : ::testing::Test {
  std::unique_ptr<ff::App> app;
  ff::SdlPlatform* sdl = nullptr;
  int drawnInParts = 0;

  void SetUp() override {
    ff::Prefs::Default().OpenInMemory();
    ff::Prefs::Default().DeleteAll();
    UserDataModel::ResetInstance();
    ApplicationModel::userData = &UserDataModel::Instance();
    ff::Resources::SetDataDir(std::string(FF_SOURCE_DIR) + "/data");
    FoodModelFactory::Register();
    std::string error;
    ApplicationModel::foodList.clear();
    ASSERT_TRUE(ApplicationModel::ParseFoodCatalog(*ff::Resources::LoadText(ApplicationModel::kFoodCatalogPath),
                                                   ApplicationModel::foodList, error));
    ApplicationModel::levelDataList =
        LevelCatalog::ParseFile(std::string(FF_SOURCE_DIR) + "/data/GameData/Level.json").levels;
    ApplicationModel::User().SetUnlockFoodList({0, 1, 2, 3, 4, 5, 6, 7});
    ff::AppOptions o;
    o.offscreen = true;
    o.width = 540;
    o.height = 960;
    o.screenshot = "kept";
    auto platform = ff::SdlPlatform::Create(o, error);
    if (!platform) GTEST_SKIP() << error;
    sdl = platform.get();
    BriskADManager::ResetForTests();
    app = std::make_unique<ff::App>(o, std::move(platform));
    ff::AudioSystem::Instance().UseSilent();
    app->Scenes().Register(GameScene::kName, &GameScene::Build);
    app->Scenes().LoadScene(GameScene::kName);
    app->RunFrames(40);
  }
  void TearDown() override {
    if (app)
      while (ff::MainThreadDispatcher::Pending()) app->RunFrames(1);
    app.reset();
    BriskADManager::ResetForTests();
    ff::Resources::SetDataDir("");
    UserDataModel::ResetInstance();
    ApplicationModel::userData = nullptr;
    ApplicationModel::levelDataList.clear();
  }

  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> out;
    out.reserve(540 * 960);
    for (int y = 0; y < 960; ++y)
      for (int x = 0; x < 540; ++x) out.push_back(sdl->Gl().KeptPixel(x, y));
    return out;
  }

  // Runs `frames` game frames, then compares the last one with the same state drawn whole.
  void Check(const std::string& name, int frames) {
    SCOPED_TRACE(name);
    app->RunFrames(frames);
    ff::GlRenderer& gl = sdl->Gl();
    ASSERT_TRUE(gl.LastFrameDrawn());
    drawnInParts += gl.RedrawnPixels() < 540 * 960;
    const std::vector<uint32_t> parts = Pixels();
    const char* dir = std::getenv("FF_RENDER_SHEET");
    if (dir) gl.SaveScreenshot(std::string(dir) + "/" + name + "-parts.png");
    gl.SetPreservesFrames(false);
    ff::Redraw::Request();
    gl.Render(app->Scenes(), 540, 960);
    if (dir) gl.SaveScreenshot(std::string(dir) + "/" + name + "-whole.png");
    const std::vector<uint32_t> whole = Pixels();
    size_t differ = 0;
    for (size_t i = 0; i < parts.size(); ++i) differ += parts[i] != whole[i];
    EXPECT_EQ(differ, 0u) << "pixels that differ from the frame drawn whole";
    gl.SetPreservesFrames(true);
    ff::Redraw::Request();
    gl.Render(app->Scenes(), 540, 960);  // whole: the game's next frame compares with it
  }
};

TEST_F(PartialRedrawScreens, TheGameSceneTheFoodPageAndPlayedLevelsLookAsDrawnWhole) {
  for (int i = 0; i < 3; ++i) Check("game-hand-" + std::to_string(i), 7);
  PageManager::Instance()->foodPage->Open();
  for (int i = 0; i < 4; ++i) Check("food-" + std::to_string(i), i == 0 ? 30 : 9);
  PageManager::Instance()->foodPage->Close();
  app->RunFrames(20);
  app->Scenes().ActiveScene()->CreateNode("AutoPlayer")->AddComponent<AutoPlayer>(-1, nullptr);
  for (int i = 0; i < 24; ++i) Check("play-" + std::to_string(i), 5);
  EXPECT_GT(drawnInParts, 20) << "most checked frames were drawn in parts";
}

}  // namespace
