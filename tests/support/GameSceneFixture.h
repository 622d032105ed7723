#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioSystem.h"
#include "game/GameManager.h"
#include "input/EventSystem.h"
#include "model/ApplicationModel.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "platform/MainThreadDispatcher.h"
#include "prefs/Prefs.h"
#include "presentation/food/FoodModelFactory.h"
#include "render/Camera.h"
#include "scene/Node.h"
#include "scene/Resources.h"
#include "scene/SceneManager.h"
#include "scenes/GameScene.h"
#include "services/ads/ADInstance.h"
#include "services/ads/BriskADManager.h"
#include "services/ads/NetworkUtils.h"
#include "support/FakeAnalyticsService.h"
#include "ui/RectTransform.h"

// An ad back end whose rewarded video the test makes ready; a shown video is held until
// the test says how it ended.
struct TestAdBackEnd : ADInstance {
  bool rewardReady = false;
  std::vector<std::string> shown;
  bool IsRewardReady(const std::string&) override { return rewardReady; }
  void ShowReward(const std::string& s) override { shown.push_back(s); }
  void Watched() {
    HandleAdRewarded(this, {});
    HandleRewardClose(this, {});
  }
  void Skipped() {
    HandleRewardSkip(this, {});
    HandleRewardClose(this, {});
  }
};

// The game scene "GAME" built directly (no loading scene) in a headless app at 540 x 960,
// with a fresh in-memory profile, the shipped food catalogue and the test's own levels,
// silent audio that records its plays, a test ad back end and a recording analytics
// service. The pointer is driven in screen pixels through the platform.
struct GameSceneFixture : ::testing::Test {
  FakeAnalytics analytics;
  TestAdBackEnd* ads = nullptr;
  std::unique_ptr<ff::App> app;

  // Levels in catalogue order (rows of 4 codes: -1 empty, 0 cover, >0 food).
  virtual std::vector<LevelDataModel> Levels() const {
    return {{1, {{0, 1, 0, -1}}}, {2, {{0, 1, -1, -1}, {1, 0, -1, -1}}}};
  }

  // The store the profile and the settings live in: a fresh one in memory, with sound and
  // vibration on. A restart test opens a file on disk instead and reads what it holds.
  virtual void OpenProfile() {
    ff::Prefs::Default().OpenInMemory();
    ff::Prefs::Default().DeleteAll();
    ApplicationModel::isOpenSound = true;
    ApplicationModel::isOpenVibrations = true;
  }

  // The platform the app runs on: headless at 540 x 960.
  virtual std::unique_ptr<ff::HeadlessPlatform> MakePlatform() { return std::make_unique<ff::HeadlessPlatform>(540, 960); }
  // The app's options, as the command line would give them.
  virtual ff::AppOptions Options() const { return {}; }

  void SetUp() override {
    OpenProfile();
    UserDataModel::ResetInstance();
    ApplicationModel::userData = &UserDataModel::Instance();
    ApplicationModel::lastInstanceFoodListIndex = 0;
    ff::Resources::SetDataDir(std::string(FF_SOURCE_DIR) + "/data");
    FoodModelFactory::Register();
    std::string error;
    ApplicationModel::foodList.clear();
    ASSERT_TRUE(ApplicationModel::ParseFoodCatalog(*ff::Resources::LoadText(ApplicationModel::kFoodCatalogPath),
                                                   ApplicationModel::foodList, error))
        << error;
    ApplicationModel::levelDataList = Levels();
    analytics.Ready();
    BriskADManager::ResetForTests();
    BriskADManager::SetBackEndFactory([this] {
      auto b = std::make_unique<TestAdBackEnd>();
      ads = b.get();
      return b;
    });
    NetworkUtils::mState = "wifi";
    ff::EventSystem::Current().Reset();
    app = std::make_unique<ff::App>(Options(), MakePlatform());
    ff::AudioSystem::Instance().UseSilent();
    app->Scenes().Register(GameScene::kName, &GameScene::Build);
    app->Scenes().LoadScene(GameScene::kName);
    app->RunFrames(1);
    ff::AudioSystem::Instance().ClearPlayLog();
  }
  void TearDown() override {
    while (ff::MainThreadDispatcher::Pending()) app->RunFrames(1);
    app.reset();
    BriskADManager::ResetForTests();
    NetworkUtils::mState.clear();
    ff::Resources::SetDataDir("");
    UserDataModel::ResetInstance();
    ApplicationModel::userData = nullptr;
  }

  GameManager& Board() { return *GameManager::Instance(); }
  ff::HeadlessPlatform& Platform() { return *app->Headless(); }
  // Runs until the board takes input again (the pieces have landed, at most 10 s), and
  // half a second more for the HUD's own tweens.
  bool Settle() {
    const bool idle = app->RunUntil([this] { return Board().AcceptsInput(); }, 300);
    app->RunFrames(15);
    return idle && Board().AcceptsInput();
  }
  void Seconds(float s) { app->RunFrames(static_cast<int>(s * 30 + 0.5f)); }
  void Tap(ff::Vec2 p) {
    Platform().PointerDown(p);
    app->RunFrames(1);
    Platform().PointerUp(p);
    app->RunFrames(1);
  }
  void TapNode(const ff::Node* n) { Tap(ScreenCentre(n)); }
  static ff::Vec2 ScreenCentre(const ff::Node* n) {
    const ff::UiRect r = ff::RectTransform::Of(n)->ScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Presses a stack's screen point and moves past the threshold towards (dx, dy).
  void Swipe(ff::Vec3 world, ff::Vec2 direction, float pixels = 80) {
    const ff::Vec3 s = ff::Camera::Main()->WorldToScreenPoint(world);
    const ff::Vec2 from{s.x, s.y};
    Platform().PointerDown(from);
    app->RunFrames(1);
    for (float d = 20; d <= pixels; d += 20) {
      Platform().PointerMove(from + direction * d);
      app->RunFrames(1);
    }
    Platform().PointerUp(from + direction * pixels);
    app->RunFrames(1);
  }
  static size_t Plays(const std::string& clip) {
    size_t n = 0;
    for (const std::string& c : ff::AudioSystem::Instance().RecentPlays()) n += c == clip;
    return n;
  }
};
