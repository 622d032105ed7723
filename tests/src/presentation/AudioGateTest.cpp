/*
 * Checks that sounds and vibration pulses obey the player's two settings, and that each sound
 * operation reaches its own source. The fixture runs a headless app whose "Loading" scene builds a
 * GameAudioManager; plays are read back from the audio system's log and pulses from a counter. The
 * settings, the audio system and the haptics are shared by the whole process, so SetUp resets them
 * after the scene is loaded. The gem sounds also keep a turn between calls, which several tests
 * follow.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "haptics/Haptics.h"
#include "model/ApplicationModel.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "presentation/GameAudioManager.h"
#include "presentation/HapticsGate.h"
#include "scene/Node.h"

namespace {

using Plays = std::deque<std::string>;

struct AudioGateTest : ::testing::Test {
  ff::App app{ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>()};
  GameAudioManager* manager = nullptr;

  void SetUp() override {
    // Runs on each load of the scene, so `manager` points at the newest manager, which need not be
    // the one Instance() returns.
    app.Scenes().Register("Loading", [this](ff::Scene& s) {
      manager = s.CreateNode("GameAudioManager")->AddComponent<GameAudioManager>();
      manager->CreateSources();
    });
    app.Scenes().Register("GAME", [](ff::Scene&) {});
    app.Scenes().LoadScene("Loading");
    ApplicationModel::isOpenSound = true;
    ApplicationModel::isOpenVibrations = true;
    ff::AudioSystem::Instance().UseSilent();
    ff::AudioSystem::Instance().ClearPlayLog();
    ff::Haptics::Instance().ResetCounts();
  }
  // The settings are static, and some tests switch them off.
  void TearDown() override {
    ApplicationModel::isOpenSound = true;
    ApplicationModel::isOpenVibrations = true;
  }
  static Plays played() { return ff::AudioSystem::Instance().RecentPlays(); }
};

// One sound operation and the name its play must leave in the log.
struct Operation {
  const char* name;
  void (*play)(GameAudioManager&);
  const char* clip;
};
// The order matters for the gem rows: PlayGem takes gem0 and moves the turn on, so
// PlayCollectCoinSound gets gem1.
const Operation kOperations[] = {
    {"PlayButton", [](GameAudioManager& m) { m.PlayButton(); }, "button"},
    {"PlayFlip", [](GameAudioManager& m) { m.PlayFlip(); }, "flip"},
    {"PlayShake", [](GameAudioManager& m) { m.PlayShake(); }, "shake"},
    {"PlayWin", [](GameAudioManager& m) { m.PlayWin(); }, "win"},
    {"PlayEatCrunch", [](GameAudioManager& m) { m.PlayEatCrunch(); }, "eatCrunch"},
    {"PlayPlateWobble", [](GameAudioManager& m) { m.PlayPlateWobble(); }, "plateWobble"},
    {"PlayCompleted", [](GameAudioManager& m) { m.PlayCompleted(); }, "completed"},
    {"FlyKey", [](GameAudioManager& m) { m.FlyKey(); }, "flyKey"},
    {"PlayGift", [](GameAudioManager& m) { m.PlayGift(); }, "gift"},
    {"PlayGift02", [](GameAudioManager& m) { m.PlayGift02(); }, "gift02"},
    {"PlayGem", [](GameAudioManager& m) { m.PlayGem(); }, "gem0"},
    {"PlayCollectCoinSound", [](GameAudioManager& m) { m.PlayCollectCoinSound(); }, "gem1"},  // shares the turn
    {"PlayNext", [](GameAudioManager& m) { m.PlayNext(); }, "next"},
    {"PlaWindow01", [](GameAudioManager& m) { m.PlaWindow01(); }, "window01"},
    {"PlayWindwo02", [](GameAudioManager& m) { m.PlayWindwo02(); }, "window02"},
};

TEST_F(AudioGateTest, EachOperationPlaysItsOwnSourceOnce) {
  for (const Operation& op : kOperations) {
    // Cleared before each call, so the log must hold exactly one name. The manager stays the same,
    // and with it the gem turn.
    ff::AudioSystem::Instance().ClearPlayLog();
    op.play(*manager);
    EXPECT_EQ(played(), Plays{op.clip}) << op.name;
  }
}

TEST_F(AudioGateTest, WithSoundOffNothingPlays) {
  ApplicationModel::isOpenSound = false;
  for (const Operation& op : kOperations) op.play(*manager);
  EXPECT_EQ(ff::AudioSystem::Instance().TotalPlays(), 0);
  EXPECT_EQ(manager->GemIdx(), 0);  // PlayGem neither played nor advanced
}

TEST_F(AudioGateTest, GemSoundsCycleInListOrderAcrossFlights) {
  // Three sources make the turn wrap within the test: seven plays go round twice and use gem0
  // again, which leaves the turn at 7 mod 3 = 1.
  manager->gemList.resize(3);
  for (int coin = 0; coin < 7; ++coin) manager->PlayGem();
  EXPECT_EQ(played(), (Plays{"gem0", "gem1", "gem2", "gem0", "gem1", "gem2", "gem0"}));
  EXPECT_EQ(manager->GemIdx(), 1);  // the next flight starts at source 1
  ff::AudioSystem::Instance().ClearPlayLog();
  manager->PlayGem();
  EXPECT_EQ(played(), Plays{"gem1"});
}

TEST_F(AudioGateTest, SoundOffMidFlightKeepsTheGemTurn) {
  manager->PlayGem();
  ApplicationModel::isOpenSound = false;
  // This call is silent and leaves the turn at 1, so the next audible gem is gem1; had it
  // advanced, the turn would have moved past gem1.
  manager->PlayGem();
  ApplicationModel::isOpenSound = true;
  manager->PlayGem();
  EXPECT_EQ(played(), (Plays{"gem0", "gem1"}));
}

TEST_F(AudioGateTest, ReplayingASoundRestartsItsSource) {
  manager->PlayWin();
  app.RunFrames(10);
  // The voice is noted before the replay, because the source then takes a new one. The old id is
  // what shows that the first sound was stopped.
  const ff::VoiceId first = manager->win->Voice();
  manager->PlayWin();
  EXPECT_NE(manager->win->Voice(), first);
  EXPECT_FALSE(ff::AudioSystem::Instance().IsPlaying(first));  // cut, not layered
  EXPECT_TRUE(manager->win->IsPlaying());
}

TEST_F(AudioGateTest, FirstManagerStaysTheInstanceAndSurvivesSceneLoads) {
  // Kept because loading the scene again overwrites `manager`.
  GameAudioManager* first = manager;
  ASSERT_EQ(GameAudioManager::Instance(), first);
  app.RunFrames(1);  // Start moves it to the scene that survives loads
  app.Scenes().LoadScene("Loading");  // a second manager is built here
  app.RunFrames(1);
  EXPECT_NE(manager, first);
  EXPECT_EQ(GameAudioManager::Instance(), first);
  EXPECT_EQ(first->GetNode().GetScene(), &app.Scenes().PersistentScene());
  // "GAME" builds no manager, so the sound below can only come from the one that was carried over.
  app.Scenes().LoadScene("GAME");
  app.RunFrames(1);
  ASSERT_NE(GameAudioManager::Instance(), nullptr);
  GameAudioManager::Instance()->PlayButton();
  EXPECT_EQ(played(), Plays{"button"});
}

TEST_F(AudioGateTest, HapticPulseFollowsTheVibrationSetting) {
  ApplicationModel::isOpenVibrations = false;
  HapticsGate::MediumImpact();
  HapticsGate::MediumImpact();
  // The counter was reset in SetUp, so 0 means that neither call got through.
  EXPECT_EQ(ff::Haptics::Instance().PulseCount(), 0);
  // The settings page switches vibration on first, then confirms it with one pulse.
  ApplicationModel::isOpenVibrations = true;
  // The gate reads the setting at the moment of the call, so the pulse gets through at once and
  // the two refused earlier are not made up for.
  HapticsGate::MediumImpact();
  EXPECT_EQ(ff::Haptics::Instance().PulseCount(), 1);
}

}  // namespace
