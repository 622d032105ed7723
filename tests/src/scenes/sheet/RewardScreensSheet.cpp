#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/AudioSystem.h"
#include "model/ApplicationModel.h"
#include "model/LevelDataModel.h"
#include "model/Texts.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/SdlPlatform.h"
#include "prefs/Prefs.h"
#include "presentation/food/FoodModelFactory.h"
#include "scene/Resources.h"
#include "scenes/GameScene.h"
#include "services/ads/BriskADManager.h"
#include "ui/game/GamePassPage.h"
#include "ui/game/GamePassPageFoodReward.h"
#include "ui/game/GamePassPageFoodSchedule.h"
#include "ui/pages/GameKeyRewardPage.h"
#include "ui/pages/GameSurpriseGiftPage.h"
#include "ui/pages/KeyRewardBoxController.h"
#include "ui/pages/PageManager.h"

// With FF_REWARD_SHEET=<folder>, draws each reward screen in the real game scene through
// SDL's offscreen driver at two phone sizes and writes <folder>/<screen>-<w>x<h>.png, for
// looking at them; without it there is nothing to do. FF_SHEET_LANG=<code> draws them in
// that language (else English).

// The real GL driver runs in-process here; Mesa keeps a few allocations past its unload at
// exit, which a sanitizer build would report as leaks of this binary. Leak checking is off
// for this binary alone, so the other scene tests keep it.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

struct Size {
  int w, h;
};

class RewardSheet : public ::testing::TestWithParam<Size> {};

TEST_P(RewardSheet, WritesEachScreen) {
  const char* dir = std::getenv("FF_REWARD_SHEET");
  if (!dir) GTEST_SKIP() << "set FF_REWARD_SHEET to a folder to write the screens";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  ff::Prefs::Default().OpenInMemory();
  ff::Prefs::Default().DeleteAll();
  UserDataModel::ResetInstance();
  ApplicationModel::userData = &UserDataModel::Instance();
  ff::Resources::SetDataDir(std::string(FF_SOURCE_DIR) + "/data");
  FoodModelFactory::Register();
  std::string error;
  ASSERT_TRUE(Texts::Use(std::getenv("FF_SHEET_LANG") ? std::getenv("FF_SHEET_LANG") : Texts::kEnglish, error)) << error;
  ApplicationModel::foodList.clear();
  ASSERT_TRUE(ApplicationModel::ParseFoodCatalog(*ff::Resources::LoadText(ApplicationModel::kFoodCatalogPath),
                                                 ApplicationModel::foodList, error));
  ApplicationModel::levelDataList = {LevelDataModel{1, {{0, 1, 0, -1}}}};
  ff::AppOptions o;
  o.offscreen = true;
  o.width = GetParam().w;
  o.height = GetParam().h;
  o.screenshot = "kept";
  auto platform = ff::SdlPlatform::Create(o, error);
  if (!platform) GTEST_SKIP() << error;
  ff::SdlPlatform* sdl = platform.get();
  BriskADManager::ResetForTests();
  {
    ff::App app(o, std::move(platform));
    sdl->Gl().SetSkipStillFrames(false);
    ff::AudioSystem::Instance().UseSilent();
    app.Scenes().Register(GameScene::kName, &GameScene::Build);
    app.Scenes().LoadScene(GameScene::kName);
    app.RunFrames(40);
    UserDataModel& user = ApplicationModel::User();
    PageManager& pm = *PageManager::Instance();
    const std::string suffix = "-" + std::to_string(o.width) + "x" + std::to_string(o.height) + ".png";
    auto shot = [&](const std::string& name) {
      const std::string path = std::string(dir) + "/" + name + suffix;
      EXPECT_TRUE(sdl->Gl().SaveScreenshot(path)) << "cannot write " << path;
    };

    user.SetMoneyCount(420);
    user.rewardFoodSchedule->SetCurrentSchedule(40);
    pm.gamePassPage->Open();
    app.RunFrames(45);
    shot("pass");
    user.rewardFoodSchedule->SetCurrentSchedule(90);
    pm.gamePassPage->Close();
    pm.gamePassPage->startNextLevel = {};
    pm.gamePassPage->Open();
    app.RunFrames(50);
    shot("offer");
    app.RunFrames(90);  // the decline has faded in
    shot("offer-decline");
    pm.gamePassPage->foodSchedule->foodReward->Close();
    pm.gamePassPage->OnNormalCollectBtnClick();
    app.RunFrames(20);
    shot("collect");
    app.RunFrames(60);

    user.SetKeyCount(3);
    pm.keyRewardPage->Open();
    app.RunFrames(30);
    shot("chests");
    pm.keyRewardPage->boxControllerList[4]->OnBoxBtnClick();
    app.RunFrames(45);
    shot("chest-open");
    app.RunFrames(60);
    for (KeyRewardBoxController* b : pm.keyRewardPage->boxControllerList)
      if (b->isFood) b->OnBoxBtnClick();
    app.RunFrames(70);
    shot("chest-food");
    pm.keyRewardPage->Close();
    pm.gamePassPage->Close();

    pm.surpriseGiftPage->Open();
    app.RunFrames(40);
    shot("gift");
    app.RunFrames(90);  // the decline has grown in
    shot("gift-decline");
    pm.surpriseGiftPage->RewardGiftOption();
    app.RunFrames(90);
    shot("gift-open");
    while (ff::MainThreadDispatcher::Pending()) app.RunFrames(1);
  }
  BriskADManager::ResetForTests();
  Texts::Use(Texts::kEnglish, error);
  ff::Resources::SetDataDir("");
  UserDataModel::ResetInstance();
  ApplicationModel::userData = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Phones, RewardSheet, ::testing::Values(Size{540, 960}, Size{1080, 2340}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
