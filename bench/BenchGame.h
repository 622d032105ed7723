/*
 * Sets up a running game for benchmarks: the constructor fills the static catalogues and profile,
 * then builds the app, loads the scene and runs one frame, after which the caller drives `app`
 * itself. The catalogues, preferences and user data are process-wide, so two of these must not be
 * alive at once. The destructor takes the app down before the data.
 */
#pragma once
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/AudioSystem.h"
#include "autoplay/AutoPlayer.h"
#include "core/Log.h"
#include "game/GameManager.h"
#include "model/ApplicationModel.h"
#include "model/LevelCatalog.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "prefs/Prefs.h"
#include "presentation/food/FoodModelFactory.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scenes/GameScene.h"

// The game scene headless at 540 x 960 (or on the given platform), on an in-memory
// profile, with the shipped catalogues; the AutoPlayer, when asked for, plays through
// the pointer. Starts at level `lvId`.
struct Game {
  std::unique_ptr<ff::App> app;
  GameManager* gm = nullptr;
  // Stays null unless autoplay was asked for.
  AutoPlayer* player = nullptr;

  // `ownEveryFood`: the profile owns the whole catalogue (every collection tile turning).
  explicit Game(int32_t lvId, bool autoplay = true, std::unique_ptr<ff::HeadlessPlatform> platform = nullptr,
                bool ownEveryFood = false) {
    ff::Log::SetEnabled(false);
    ff::Prefs::Default().OpenInMemory();
    ff::Prefs::Default().DeleteAll();
    FoodModelFactory::Register();
    std::ifstream foods(std::string(FF_DEFAULT_DATA_DIR) + "/GameData/Food.json");
    std::stringstream text;
    text << foods.rdbuf();
    std::string error;
    ApplicationModel::ParseFoodCatalog(text.str(), ApplicationModel::foodList, error);
    ApplicationModel::levelDataList =
        LevelCatalog::ParseFile(std::string(FF_DEFAULT_DATA_DIR) + "/GameData/Level.json").levels;
    UserDataModel::ResetInstance();
    ApplicationModel::userData = &UserDataModel::Instance();
    // The profile stores the last level passed, so 20 is written as 19 passed and play begins at
    // 20.
    ApplicationModel::User().SetPassLevel(lvId - 1);
    if (ownEveryFood) {
      std::vector<int32_t> all;
      // Foods are identified by their index in the catalogue, so the list must be parsed before
      // this loop.
      for (int32_t i = 0; i < static_cast<int32_t>(ApplicationModel::foodList.size()); ++i) all.push_back(i);
      ApplicationModel::User().SetUnlockFoodList(all);
    }
    ff::AppOptions o;
    o.headless = true;
    // A fixed seed keeps runs comparable with each other.
    o.seedGiven = true;
    o.seed = 11;
    if (!platform) platform = std::make_unique<ff::HeadlessPlatform>(540, 960);
    app = std::make_unique<ff::App>(o, std::move(platform));
    ff::AudioSystem::Instance().UseSilent();
    app->Scenes().Register(GameScene::kName, &GameScene::Build);
    app->Scenes().LoadScene(GameScene::kName);
    if (autoplay)
      player = app->Scenes().ActiveScene()->CreateNode("AutoPlayer")->AddComponent<AutoPlayer>(-1, nullptr);
    // The manager is fetched only after a first frame has run on the loaded scene.
    app->RunFrames(1);
    gm = GameManager::Instance();
  }
  ~Game() {
    // The app goes first, while the user data and level list its scene works with still exist; the
    // shared pointer is then cleared before the instance behind it is reset.
    app.reset();
    ApplicationModel::userData = nullptr;
    UserDataModel::ResetInstance();
    ApplicationModel::levelDataList.clear();
  }
};
