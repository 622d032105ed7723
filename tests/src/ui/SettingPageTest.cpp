#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "board/FoodController.h"
#include "haptics/Haptics.h"
#include "model/Texts.h"
#include "scene/Scene.h"
#include "support/GameSceneFixture.h"
#include "support/TempDir.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/pages/PageManager.h"
#include "ui/pages/SettingPage.h"
#include "ui/pages/SlidePanel.h"

namespace {

struct SettingPageTest : GameSceneFixture {
  SettingPage* page = nullptr;
  void SetUp() override {
    GameSceneFixture::SetUp();
    ASSERT_TRUE(Settle());
    page = PageManager::Instance()->settingPage;
    ASSERT_NE(page, nullptr);
  }
  ff::Node* Find(const char* name) { return app->Scenes().ActiveScene()->Find("Canvas")->FindInDescendants(name); }
  // Opens the page the way a player does: the HUD's gear, then the slide-in.
  void OpenFromHud() {
    TapNode(Find("SettingBtn"));
    Seconds(0.6f);
    ff::AudioSystem::Instance().ClearPlayLog();
  }
  bool SoundShowsOn() const { return page->soundSwitchImg->Icon() == page->switchOpen; }
  bool VibrationShowsOn() const { return page->vibrateSwitchImg->Icon() == page->switchOpen; }
  static std::string Stored(const char* key) { return ff::Prefs::Default().GetString(key); }
  // A leftward drag on a screen point, `pixels` long, in 20-pixel steps.
  void DragLeft(ff::Vec2 from, float pixels) {
    Platform().PointerDown(from);
    app->RunFrames(1);
    for (float d = 20; d <= pixels; d += 20) {
      Platform().PointerMove(from - ff::Vec2(d, 0));
      app->RunFrames(1);
    }
    Platform().PointerUp(from - ff::Vec2(pixels, 0));
    app->RunFrames(1);
  }
  FoodController* Piece(size_t i) { return Board().Level().FoodList().at(i); }
};

// A tap on the language row speaks the next language at once, on the screens already up,
// stores it and names it in the analytics user property.
TEST_F(SettingPageTest, TheLanguageRowSwitchesEveryScreenAtOnceAndStoresTheChoice) {
  OpenFromHud();
  ASSERT_EQ(Texts::Current(), "en");
  const auto* undo = Find("UndoBtn")->Find("Caption")->GetComponent<ff::Text>();
  const auto* level = Find("LevelText")->GetComponent<ff::Text>();
  EXPECT_EQ(undo->GetText(), "Undo");
  TapNode(Find("LanguageRow"));
  app->RunFrames(1);
  EXPECT_EQ(Texts::Current(), "de");
  EXPECT_EQ(Stored("language"), "de");
  EXPECT_EQ(undo->GetText(), "Zurück");
  EXPECT_EQ(level->GetText(), "Level 1");
  EXPECT_EQ(page->languageNameText->GetText(), "Deutsch");
  EXPECT_EQ(page->languageCodeText->GetText(), "DE");
  ASSERT_FALSE(analytics.properties.empty());
  EXPECT_EQ(analytics.properties.back(), (std::pair<std::string, std::string>{"language", "de"}));
  TapNode(Find("LanguageRow"));
  app->RunFrames(1);
  EXPECT_EQ(undo->GetText(), "Annuler");
  EXPECT_EQ(level->GetText(), "Niveau 1");
  std::string error;
  Texts::Use(Texts::kEnglish, error);
}

TEST_F(SettingPageTest, TheSoundSwitchClicksOnlyWhenTurnedOffAndIsStoredAtOnce) {
  OpenFromHud();
  ASSERT_TRUE(page->IsOpen());
  EXPECT_TRUE(SoundShowsOn());
  TapNode(Find("SoundRow"));
  EXPECT_EQ(Plays("button"), 1u);
  EXPECT_FALSE(SoundShowsOn());
  EXPECT_EQ(Stored("isOpenSound"), "False");
  TapNode(Find("SoundRow"));
  EXPECT_EQ(Plays("button"), 1u);  // turning it on is silent
  EXPECT_TRUE(SoundShowsOn());
  EXPECT_EQ(Stored("isOpenSound"), "True");
}

TEST_F(SettingPageTest, TurningVibrationOnGivesOneSamplePulseAndTurningItOffNone) {
  OpenFromHud();
  ff::Haptics::Instance().ResetCounts();
  TapNode(Find("VibrationRow"));
  EXPECT_FALSE(VibrationShowsOn());
  EXPECT_EQ(Stored("isOpenVibrations"), "False");
  EXPECT_EQ(ff::Haptics::Instance().PulseCount(), 0);
  TapNode(Find("VibrationRow"));
  EXPECT_TRUE(VibrationShowsOn());
  EXPECT_EQ(Stored("isOpenVibrations"), "True");
  EXPECT_EQ(ff::Haptics::Instance().PulseCount(), 1);
  EXPECT_EQ(Plays("button"), 2u);
}

TEST_F(SettingPageTest, SwitchedOffTheBoardFlipsInSilenceAndWithoutAPulse) {
  OpenFromHud();
  TapNode(Find("SoundRow"));
  TapNode(Find("VibrationRow"));
  Platform().KeyPress(ff::KeyCode::Escape);
  Seconds(0.7f);
  ASSERT_FALSE(page->IsOpen());
  ff::AudioSystem::Instance().ClearPlayLog();
  ff::Haptics::Instance().ResetCounts();
  Swipe(Piece(1)->GetNode().Position(), {1, 0});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Board().MovesMade(), 1);
  EXPECT_TRUE(ff::AudioSystem::Instance().RecentPlays().empty());
  EXPECT_EQ(ff::Haptics::Instance().PulseCount(), 0);
}

TEST_F(SettingPageTest, WhileOpenTheBoardAndHudAreLockedAndADragLeftClosesIt) {
  OpenFromHud();
  EXPECT_EQ(Board().LockCnt(), 1);
  Swipe(Piece(1)->GetNode().Position(), {1, 0});
  EXPECT_EQ(Board().MovesMade(), 0);
  TapNode(Find("SettingBtn"));  // under the backdrop: it closes the page, it does not reopen it
  Seconds(0.7f);
  ASSERT_FALSE(page->IsOpen());
  EXPECT_EQ(Board().LockCnt(), 0);

  OpenFromHud();
  const ff::Vec2 mid = ScreenCentre(Find("SoundRow"));
  DragLeft(mid, 80);  // short: springs back, stays open
  Seconds(0.5f);
  EXPECT_TRUE(page->IsOpen());
  EXPECT_NEAR(page->slide->boardRoot->LocalPosition().x, 0, 1e-3);
  DragLeft(mid, 200);
  Seconds(0.1f);
  // Thrown out: a further drag on the panel or the backdrop changes nothing.
  const float x = page->slide->boardRoot->LocalPosition().x;
  DragLeft({mid.x, 100}, 200);
  EXPECT_LT(page->slide->boardRoot->LocalPosition().x, x);  // still on its way out
  Seconds(0.6f);
  EXPECT_FALSE(page->IsOpen());
  EXPECT_EQ(Board().LockCnt(), 0);
  Swipe(Piece(1)->GetNode().Position(), {1, 0});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Board().MovesMade(), 1);
}

TEST_F(SettingPageTest, ATapOnTheBackdropOrEscClosesAndAReopenShowsTheStoredSwitches) {
  OpenFromHud();
  TapNode(Find("VibrationRow"));
  Tap({20, 20});  // the backdrop, below the panel
  Seconds(0.7f);
  EXPECT_FALSE(page->IsOpen());
  OpenFromHud();
  EXPECT_FALSE(VibrationShowsOn());
  EXPECT_TRUE(SoundShowsOn());
  Platform().KeyPress(ff::KeyCode::Escape);
  Seconds(0.7f);
  EXPECT_FALSE(page->IsOpen());
}

// The settings live in a profile on disk; a second run of this test binary (a separate
// process) opens the same profile and its page shows what the first stored.
constexpr const char* kProfileEnv = "FF_SETTINGS_RESTART_PROFILE";

struct SettingRestartTest : SettingPageTest {
  void OpenProfile() override {
    const char* dir = std::getenv(kProfileEnv);
    ff::Prefs::Default().Open(std::string(dir ? dir : temp.path.string()) + "/prefs.db");
    ApplicationModel::LoadSettings();
  }
  TempDir temp{"settings-restart"};
};

TEST_F(SettingRestartTest, TheSecondRunShowsTheSwitchesTheFirstStored) {
  if (std::getenv(kProfileEnv)) {
    // The second process: nothing is tapped here.
    OpenFromHud();
    EXPECT_FALSE(SoundShowsOn());
    EXPECT_TRUE(VibrationShowsOn());
    EXPECT_FALSE(ApplicationModel::IsOpenSound());
    return;
  }
  OpenFromHud();
  TapNode(Find("SoundRow"));
  ASSERT_FALSE(ApplicationModel::IsOpenSound());
  const std::string cmd = std::string(kProfileEnv) + "='" + temp.path.string() + "' /proc/" +
                          std::to_string(::getpid()) + "/exe --gtest_filter=SettingRestartTest.* >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second run failed: " << status;
}

}  // namespace
