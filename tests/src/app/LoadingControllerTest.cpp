#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/GameStartup.h"
#include "audio/AudioSystem.h"
#include "board/EndlessLevels.h"
#include "core/Log.h"
#include "model/ApplicationModel.h"
#include "model/LevelDataModel.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "platform/MainThreadDispatcher.h"
#include "prefs/Prefs.h"
#include "scene/Node.h"
#include "scene/Resources.h"
#include "scenes/LoadingController.h"
#include "services/ads/BriskADManager.h"
#include "support/FakeAnalyticsService.h"
#include "support/TempDir.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace fs = std::filesystem;

namespace {

// A coroutine that takes the place of the data load: it lets the given number of frames pass and
// then calls done. With 0 it calls done the first time it runs.
ff::Routine FinishAfter(int frames, std::function<void()> done) {
  for (int i = 0; i < frames; ++i) co_await ff::WaitFrame{};
  done();
}

// Owns the app and puts the static state back to a known start. Preferences are kept in memory, so
// no test touches a profile on disk.
struct Loading : ::testing::Test {
  FakeAnalytics analytics;
  std::unique_ptr<ff::App> app;

  void SetUp() override {
    ff::Prefs::Default().OpenInMemory();
    ff::Prefs::Default().DeleteAll();
    UserDataModel::ResetInstance();
    ApplicationModel::userData = nullptr;
    BriskADManager::ResetForTests();
    app = std::make_unique<ff::App>(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>());
    GameStartup::RegisterScenes(app->Scenes());
  }
  void TearDown() override {
    // A stopped app runs no frames, but what its workers hand back is still taken.
    while (ff::MainThreadDispatcher::Pending())
      app->QuitRequested() ? ff::MainThreadDispatcher::Drain() : app->RunFrames(1);
    // The app goes after the workers' results have been taken, and before the static loader, data
    // directory and user model it may use are cleared.
    app.reset();
    LoadingController::dataLoader = nullptr;
    ff::Resources::SetDataDir("");
    // The real data load switches the log off, which would otherwise last into the following
    // tests.
    ff::Log::SetEnabled(true);
    UserDataModel::ResetInstance();
    ApplicationModel::userData = nullptr;
  }
  void Launch() { app->Scenes().LoadScene(GameStartup::kLoadingScene); }
  // Null once the active scene has no such node, so callers must check that the loading scene is
  // still active before using it.
  LoadingController* Controller() {
    ff::Node* n = app->Scenes().ActiveScene()->Find("LoadingController");
    return n ? n->GetComponent<LoadingController>() : nullptr;
  }
  std::string Active() { return app->Scenes().ActiveScene()->Name(); }
  // Frame-by-frame fill of the bar until the game scene is active.
  std::vector<float> FillsUntilGame(int maxFrames) {
    // Active is asked again after each frame because that frame may have switched scenes, and then
    // there is no controller to read. The result holds one entry for each frame that ended on the
    // loading screen.
    std::vector<float> fills;
    for (int i = 0; i < maxFrames && Active() != "GAME"; ++i) {
      app->RunFrames(1);
      if (Active() != "GAME") fills.push_back(Controller()->FillAmount());
    }
    return fills;
  }
};

// Counts the frames in which the bar grew by the given step. The small tolerance absorbs float
// rounding, as 0.04 has no exact binary form.
int Steps(const std::vector<float>& fills, float step) {
  int n = 0;
  for (size_t i = 1; i < fills.size(); ++i) n += std::fabs(fills[i] - fills[i - 1] - step) < 1e-4f;
  return n;
}

TEST_F(Loading, DataDoneBeforeTheCreepPhaseFillsTheBarInTwentyFiveFramesThenActivates) {
  LoadingController::dataLoader = [](auto done, auto) { return FinishAfter(0, done); };
  Launch();
  const auto fills = FillsUntilGame(100);
  // Frame 1 waits, frame 2 starts the scene load (fill 0), frames 3..27 fill by 0.04,
  // frame 28 allows the activation and frame 29 shows the game scene.
  ASSERT_EQ(fills.size(), 28u);
  // Entry i belongs to frame i + 1: fills[1] is frame 2, where the bar is still empty, and
  // fills[26] is frame 27, after 25 steps of 0.04.
  EXPECT_EQ(fills[1], 0.0f);
  EXPECT_EQ(Steps(fills, 0.04f), 25);
  EXPECT_EQ(Steps(fills, 0.02f), 0);
  EXPECT_EQ(fills[26], 1.0f);
  EXPECT_EQ(Active(), "GAME");
}

// A sound device opening on its worker until the promise is kept; the data is ready at once.
std::promise<void> OpenDeviceSlowly() {
  LoadingController::dataLoader = [](auto done, auto) { return FinishAfter(0, done); };
  // The caller must hold on to the returned promise, as the worker waits on its future. Sharing
  // the future keeps the lambda copyable, and returning null with an error text ends the opening
  // as a failure, so no real device is needed.
  std::promise<void> release;
  ff::AudioSystem::Instance().OpenDeviceInBackground(
      {}, [released = release.get_future().share()](std::string& error) -> std::unique_ptr<ff::AudioBackend> {
        released.wait();
        error = "the test's device";
        return nullptr;
      });
  return release;
}

// The game scene's first click is heard: it waits for a sound device still opening.
TEST_F(Loading, TheGameSceneWaitsForTheSoundDeviceStillOpening) {
  std::promise<void> release = OpenDeviceSlowly();
  Launch();
  // Without the wait the game scene would show in frame 29, as in the test above.
  EXPECT_EQ(FillsUntilGame(60).size(), 60u) << "held after the bar is full";
  release.set_value();
  // The worker is a real thread, so its end is awaited by the clock and not by a number of frames;
  // five seconds bound the loop should it never finish.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ff::AudioSystem::Instance().OpeningInBackground() && std::chrono::steady_clock::now() < end) {
    app->RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  app->RunFrames(2);
  EXPECT_EQ(Active(), "GAME");
}

// A sound server that hangs holds the game scene three seconds at most.
TEST_F(Loading, AHangingSoundDeviceHoldsTheGameSceneThreeSecondsAtMost) {
  std::promise<void> release = OpenDeviceSlowly();
  Launch();
  const auto fills = FillsUntilGame(200);
  EXPECT_EQ(Active(), "GAME");
  // The usual 28 frames plus 90 more, which are three seconds at 30 frames a second.
  EXPECT_EQ(fills.size(), 28u + 90u);
  EXPECT_TRUE(ff::AudioSystem::Instance().OpeningInBackground());
  // The worker is still blocked on the promise, so it is let go before the sound system shuts
  // down.
  release.set_value();
  ff::AudioSystem::Instance().Shutdown();
}

TEST_F(Loading, TheDrawnBarAndTextFollowTheController) {
  LoadingController::dataLoader = [](auto done, auto) { return FinishAfter(30, done); };
  Launch();
  ff::Node* canvas = app->Scenes().ActiveScene()->Find("Canvas");
  ff::Image* bar = canvas->Find("ProgressBar/Fill")->GetComponent<ff::Image>();
  ff::Text* label = canvas->Find("LoadText")->GetComponent<ff::Text>();
  ASSERT_NE(canvas->Find("Title"), nullptr);
  // Twenty frames stay well inside the loader's thirty, so the loading scene and the pointers
  // taken from it remain valid.
  for (int i = 0; i < 20; ++i) {
    app->RunFrames(1);
    EXPECT_FLOAT_EQ(bar->FillAmount(), Controller()->FillAmount());
    EXPECT_EQ(label->GetText(), Controller()->LoadText());
  }
  // Without this the comparisons above could pass with a bar that never left zero.
  EXPECT_GT(bar->FillAmount(), 0.0f);
}

// The name's every line lies inside its disc, and the tagline below stays off both.
TEST_F(Loading, TheTitleStaysInsideItsDisc) {
  LoadingController::dataLoader = [](auto done, auto) { return FinishAfter(30, done); };
  Launch();
  app->RunFrames(1);
  ff::Node* canvas = app->Scenes().ActiveScene()->Find("Canvas");
  const ff::UiRect disc = ff::RectTransform::Of(canvas->Find("TitleDisc"))->CanvasRect();
  auto* title = canvas->Find("Title")->GetComponent<ff::Text>();
  const ff::UiRect box = title->Rect()->CanvasRect();
  const ff::Vec2 centre{disc.x + disc.width / 2, disc.y + disc.height / 2};
  // Half the size of the text itself, not of its box, which may be larger. The text is taken to be
  // centred in the box, and its four corners must lie within the disc's radius, half its width.
  const ff::Vec2 half{title->PreferredWidth() / 2, title->PreferredHeight() / 2};
  const ff::Vec2 textCentre{box.x + box.width / 2, box.y + box.height / 2};
  for (const ff::Vec2 corner : {ff::Vec2{-1, -1}, ff::Vec2{-1, 1}, ff::Vec2{1, -1}, ff::Vec2{1, 1}})
    EXPECT_LE(glm::length(textCentre + corner * half - centre), disc.width / 2) << corner.x << ", " << corner.y;
  const ff::UiRect tagline = ff::RectTransform::Of(canvas->Find("Tagline"))->CanvasRect();
  // With y upwards the tagline's top edge may touch the disc's bottom edge but not pass it.
  EXPECT_LE(tagline.YMax(), disc.y);
}

TEST_F(Loading, DataSlowerThanFiftyFramesHoldsAFullBarAndActivatesRightAfterTheCallback) {
  LoadingController::dataLoader = [](auto done, auto) { return FinishAfter(70, done); };
  Launch();
  const auto fills = FillsUntilGame(200);
  // The bar creeps by 0.02 while the data is outstanding, so 50 steps fill it in frames 3 to 52.
  // From entry 52, which is frame 53, it can only stay full and wait.
  EXPECT_EQ(Steps(fills, 0.02f), 50);
  EXPECT_EQ(Steps(fills, 0.04f), 0);
  for (size_t i = 52; i < fills.size(); ++i) EXPECT_EQ(fills[i], 1.0f) << i;
  // The callback comes in frame 71 and allows the activation in that frame; frame 72
  // shows the game scene.
  EXPECT_EQ(fills.size(), 71u);
  for (float f : fills) EXPECT_TRUE(f >= 0 && f <= 1);
}

TEST_F(Loading, TheTextCyclesEveryFifthOfASecondUntilTheSceneSwitch) {
  LoadingController::dataLoader = [](auto done, auto) { return FinishAfter(40, done); };
  Launch();
  std::vector<std::string> texts;
  for (int i = 0; i < 300; ++i) {
    app->RunFrames(1);
    if (Active() == "GAME") break;
    texts.push_back(Controller()->LoadText());
  }
  // Run lengths: each text stays 6 frames (0.2 s at 30 fps), in order, round and round.
  std::vector<std::pair<std::string, int>> runs;
  for (const auto& t : texts) {
    // Groups equal neighbours into runs: a changed text opens a new run, and each frame adds one
    // to the current run.
    if (runs.empty() || runs.back().first != t) runs.push_back({t, 0});
    ++runs.back().second;
  }
  // Six runs are two full rounds of the three texts, enough to show the cycle starting over.
  ASSERT_GE(runs.size(), 6u);
  const std::string cycle[] = {"LOADING.", "LOADING..", "LOADING..."};
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].first, cycle[i % 3]);
    // The last run is left out because the scene switch may cut it short.
    if (i + 1 < runs.size()) {
      EXPECT_EQ(runs[i].second, 6) << i;
    }
  }
}

// A temporary data directory named after the running test, so tests do not share files. An empty
// text leaves that catalogue out. The member temp stands before dir because dir is initialised
// from it.
struct DataDir {
  TempDir temp{std::string("data-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  fs::path dir = temp.path;
  DataDir(const std::string& levels, const std::string& foods) {
    fs::create_directories(dir / "GameData");
    if (!levels.empty()) std::ofstream(dir / "GameData/Level.json") << levels;
    if (!foods.empty()) std::ofstream(dir / "GameData/Food.json") << foods;
  }
};

// Two small levels of six rows by four columns. The 2 in the second row of the second level is the
// value a later check reads back.
const char* kLevels =
    R"([{"lvId":0,"arrange2DList":[[-1,1,0,-1],[-1,0,1,-1],[-1,-1,-1,-1],[-1,-1,-1,-1],[-1,-1,-1,-1],[-1,-1,-1,-1]]},)"
    R"({"lvId":1,"arrange2DList":[[-1,1,0,-1],[-1,2,1,-1],[-1,0,-1,-1],[-1,-1,-1,-1],[-1,-1,-1,-1],[-1,-1,-1,-1]]}])";
const char* kFoods = R"(["Bread","Tomato","Cheese","Lettuce","Ham","Egg"])";

TEST_F(Loading, TheRealDataLoadFillsTheModelBeforeTheGameSceneActivates) {
  DataDir data(kLevels, kFoods);
  ff::Resources::SetDataDir(data.dir.string());
  ff::Prefs::Default().SetString("isOpenSound", "False");
  // Values the load has to replace: finding 6 and 4 afterwards shows that it set them, and that
  // they were not left over.
  ApplicationModel::showSurpriseGiftPassLevelCnt = 1;
  ApplicationModel::showSurpriseGiftLastPassLevelCnt = 0;
  bool readyAtActivation = false;
  // The model is inspected at the moment the game scene is loaded; a look after RunUntil could not
  // tell data that arrived just too late.
  app->Scenes().onSceneLoaded = [&](ff::Scene& s) {
    if (s.Name() == "GAME") {
      readyAtActivation = ApplicationModel::levelDataList.size() == 2 && ApplicationModel::foodList.size() == 6 &&
                          ApplicationModel::userData == &UserDataModel::Instance();
    }
  };
  Launch();
  ASSERT_TRUE(app->RunUntil([&] { return Active() == "GAME"; }, 120)) << ApplicationModel::LoadError() << " fill=" << Controller()->FillAmount() << " done=" << Controller()->LoadDataComplete() << " foods=" << ApplicationModel::foodList.size();
  EXPECT_TRUE(readyAtActivation);
  EXPECT_EQ(ApplicationModel::foodList[1], "Tomato");
  EXPECT_EQ(ApplicationModel::levelDataList[1].arrange2DList[1][1], 2);
  // "False" was stored for the sound, while nothing was stored for the vibrations, which therefore
  // come out on.
  EXPECT_FALSE(ApplicationModel::isOpenSound);
  EXPECT_TRUE(ApplicationModel::isOpenVibrations);
  EXPECT_EQ(ApplicationModel::showSurpriseGiftPassLevelCnt, 6);
  EXPECT_EQ(ApplicationModel::showSurpriseGiftLastPassLevelCnt, 4);
  EXPECT_FALSE(ff::Log::Enabled());  // the data load switches the engine's log off
  // The services made by the loading scene survive the switch.
  EXPECT_NE(BriskADManager::Instance(), nullptr);
  // Being in the persistent scene is what keeps the manager alive when the loading scene is
  // replaced.
  EXPECT_EQ(BriskADManager::Instance()->GetNode().GetScene(), &app->Scenes().PersistentScene());
}

// The loading screen's first frame waits for nothing behind it: the ads and the analytics
// log start, and the catalogues are read, from the next frame on.
TEST_F(Loading, TheFirstFrameIsDrawnBeforeTheServicesStartAndTheCataloguesAreRead) {
  DataDir data(kLevels, kFoods);
  ff::Resources::SetDataDir(data.dir.string());
  // The list is static and may still hold the levels of an earlier test, which would spoil the
  // check for an empty one.
  ApplicationModel::levelDataList.clear();
  Launch();
  app->RunFrames(1);
  EXPECT_FALSE(Controller()->LoadText().empty());
  EXPECT_TRUE(ApplicationModel::levelDataList.empty());
  EXPECT_EQ(BriskADManager::Instance(), nullptr);
  EXPECT_EQ(app->Scenes().ActiveScene()->Find("StatisticsController"), nullptr);
  app->RunFrames(1);
  EXPECT_NE(BriskADManager::Instance(), nullptr);
  ASSERT_TRUE(app->RunUntil([&] { return Active() == "GAME"; }, 120)) << ApplicationModel::LoadError();
  EXPECT_EQ(ApplicationModel::levelDataList.size(), 2u);
}

// A player past the catalogue's last level finds the level made once the game scene shows.
TEST_F(Loading, TheFirstLevelPastTheCatalogueIsMadeBeforeTheGameSceneActivates) {
  DataDir data(kLevels, kFoods);
  ff::Resources::SetDataDir(data.dir.string());
  // Six levels passed make level 7 the next one, beyond the two in the test's catalogue.
  ff::Prefs::Default().SetInt("userPassLevel", 6);
  // Levels made by an earlier test must not count as ready here; the same call at the end clears
  // up for the tests that follow.
  EndlessLevels::Reset();
  bool readyAtActivation = false;
  app->Scenes().onSceneLoaded = [&](ff::Scene& s) {
    if (s.Name() == "GAME") readyAtActivation = EndlessLevels::IsReady(7);
  };
  Launch();
  // The limit is 600 frames, against 120 in the other tests, to leave time for the level to be
  // made.
  ASSERT_TRUE(app->RunUntil([&] { return Active() == "GAME"; }, 600)) << ApplicationModel::LoadError();
  EXPECT_TRUE(readyAtActivation);
  app->RunFrames(1);
  EXPECT_EQ(EndlessLevels::MadeAtOnce(), 0);
  EndlessLevels::Reset();
}

// The level catalogue is good and the food list has a number where a name belongs. Entries are
// counted from 0, so the 7 is entry 1. The app asks to quit and stays on the loading scene, which
// also sends TearDown down its path for a stopped app.
TEST_F(Loading, ABrokenCatalogueStopsTheAppWithOneLineAndNeverActivates) {
  DataDir data(kLevels, R"(["Bread",7])");
  ff::Resources::SetDataDir(data.dir.string());
  Launch();
  app->RunFrames(60);
  EXPECT_TRUE(app->QuitRequested());
  EXPECT_EQ(Active(), "Loading");
  EXPECT_EQ(ApplicationModel::LoadError(), "GameData/Food.json: entry 1 is not a food name");
}

}  // namespace
