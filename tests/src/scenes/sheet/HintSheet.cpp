#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/AudioSystem.h"
#include "board/FoodController.h"
#include "board/RowColModel.h"
#include "game/GameManager.h"
#include "input/Input.h"
#include "render/Camera.h"
#include "model/ApplicationModel.h"
#include "model/LevelDataModel.h"
#include "model/Texts.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/SdlPlatform.h"
#include "prefs/Prefs.h"
#include "presentation/food/FoodModelFactory.h"
#include "scene/Node.h"
#include "scene/Resources.h"
#include "scenes/GameScene.h"
#include "services/ads/ADInstance.h"
#include "services/ads/BriskADManager.h"
#include "ui/game/GamePage.h"
#include "ui/game/GamePageHint.h"
#include "ui/pages/PageManager.h"

// With FF_HINT_SHEET=<folder>, draws the game scene through SDL's offscreen driver at two
// phone sizes, in English, German and Polish, with the hint's hand showing a swipe and, on a
// board played into a dead end, tapping undo under its label; writes
// <folder>/hint-<what>-<lang>-<w>x<h>.png, for looking at them.

// Leak checking is off for this binary (RewardScreensSheet.cpp says why).

namespace {

struct Size {
  int w, h;
};

class HintSheet : public ::testing::TestWithParam<Size> {};

TEST_P(HintSheet, WritesTheHandAndTheStuckBoard) {
  const char* dir = std::getenv("FF_HINT_SHEET");
  if (!dir) GTEST_SKIP() << "set FF_HINT_SHEET to a folder to write the screens";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  ff::Resources::SetDataDir(std::string(FF_SOURCE_DIR) + "/data");
  FoodModelFactory::Register();
  for (const char* lang : {"en", "de", "pl"}) {
    ff::Prefs::Default().OpenInMemory();
    ff::Prefs::Default().DeleteAll();
    UserDataModel::ResetInstance();
    ApplicationModel::userData = &UserDataModel::Instance();
    std::string error;
    ASSERT_TRUE(Texts::Use(lang, error)) << error;
    ApplicationModel::foodList.clear();
    ASSERT_TRUE(ApplicationModel::ParseFoodCatalog(*ff::Resources::LoadText(ApplicationModel::kFoodCatalogPath),
                                                   ApplicationModel::foodList, error));
    // Level 6 (past the tutorial): F C C F over F F F F.
    ApplicationModel::levelDataList.clear();
    for (int id = 1; id <= 5; ++id) ApplicationModel::levelDataList.push_back({id, {{0, 1, -1, -1}, {1, 0, -1, -1}}});
    ApplicationModel::levelDataList.push_back({6, {{1, 0, 0, 1}, {1, 1, 1, 1}}});
    UserDataModel::Instance().SetPassLevel(5);
    UserDataModel::Instance().SetMoneyCount(200);
    ff::AppOptions o;
    o.offscreen = true;
    o.width = GetParam().w;
    o.height = GetParam().h;
    o.screenshot = "kept";
    auto platform = ff::SdlPlatform::Create(o, error);
    if (!platform) GTEST_SKIP() << error;
    ff::SdlPlatform* sdl = platform.get();
    // No video: the hints are paid with coins, and no card covers the board.
    BriskADManager::ResetForTests();
    BriskADManager::SetBackEndFactory([] { return std::make_unique<ADInstance>(); });
    {
      ff::App app(o, std::move(platform));
      sdl->Gl().SetSkipStillFrames(false);
      ff::AudioSystem::Instance().UseSilent();
      app.Scenes().Register(GameScene::kName, &GameScene::Build);
      app.Scenes().LoadScene(GameScene::kName);
      app.RunUntil([] { return GameManager::Instance() && GameManager::Instance()->AcceptsInput(); }, 300);
      app.RunFrames(30);
      GamePageHint* hint = PageManager::Instance()->gamePage->hint;
      const std::string suffix =
          "-" + std::string(lang) + "-" + std::to_string(o.width) + "x" + std::to_string(o.height) + ".png";
      auto shot = [&](const std::string& name) {
        const std::string path = std::string(dir) + "/hint-" + name + suffix;
        EXPECT_TRUE(sdl->Gl().SaveScreenshot(path)) << "cannot write " << path;
      };
      shot("offer");
      hint->OnHintBtnClick();
      app.RunFrames(30);  // the finger half way
      shot("move");
      // The left cover flipped down onto the food under it, through the pointer: the level
      // can no longer close.
      GameManager& gm = *GameManager::Instance();
      const ff::Vec3 s = gm.BoardCamera()->WorldToScreenPoint(gm.RootAt(RowColModel(0, 1))->GetNode().Position());
      ff::Input& input = app.GetInput();
      input.Queue({ff::PointerEventType::Down, {s.x, s.y}});
      app.RunFrames(1);
      for (int step = 1; step <= 4; ++step) {
        input.Queue({ff::PointerEventType::Move, {s.x, s.y - 20.0f * step}});
        app.RunFrames(1);
      }
      input.Queue({ff::PointerEventType::Up, {s.x, s.y - 80}});
      app.RunUntil([&] { return gm.MovesMade() == 1 && gm.AcceptsInput(); }, 300);
      app.RunFrames(20);
      hint->OnHintBtnClick();
      app.RunFrames(20);
      shot("stuck");
      while (ff::MainThreadDispatcher::Pending()) app.RunFrames(1);
    }
  }
  std::string error;
  Texts::Use(Texts::kEnglish, error);
  BriskADManager::ResetForTests();
  ff::Resources::SetDataDir("");
  UserDataModel::ResetInstance();
  ApplicationModel::userData = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Phones, HintSheet, ::testing::Values(Size{360, 800}, Size{540, 960}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
