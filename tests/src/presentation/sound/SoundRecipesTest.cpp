/*
 * Checks the sounds the game registers with the audio system: format, level, quiet ends, rising
 * gem pitch, and that the game's sources have clips. It also runs the command line generator and
 * compares its WAV files with the clips in memory. The fixture registers the sounds before each
 * test, and the clip lookups depend on that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "core/Log.h"
#include "presentation/GameAudioManager.h"
#include "scene/Node.h"

namespace {

// Loudness of the strongest 30 ms in decibels, where a constant full-scale signal gives 0 and half
// its amplitude about -6. Silence gives minus infinity. A clip shorter than the window is still
// divided by the whole window, so it reads quieter.
float LoudestWindowDb(const ff::AudioClip& c) {
  const auto& s = c.Samples();
  // At 44100 samples a second this is 1323 samples. The sum below runs along the clip, adding the
  // newest square and dropping the one that leaves the window.
  const size_t window = static_cast<size_t>(c.SampleRate()) * 30 / 1000;
  double sum = 0, best = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    sum += double(s[i]) * s[i];
    if (i >= window) sum -= double(s[i - window]) * s[i - window];
    best = std::max(best, sum);
  }
  return static_cast<float>(10 * std::log10(best / window / (32768.0 * 32768.0)));
}

class GameSounds : public ::testing::Test {
 protected:
  void SetUp() override { GameAudioManager::UseGameSounds(); }
  // The log test captures into a local string, so the pointer must be cleared even when an
  // assertion ends that test early.
  void TearDown() override { ff::Log::SetCapture(nullptr); }
  static std::shared_ptr<ff::AudioClip> Clip(const std::string& name) { return ff::AudioSystem::Instance().Clip(name); }
};

TEST_F(GameSounds, EveryClipIsMadeUnclippedAtASimilarLevel) {
  const std::vector<std::string> names = GameAudioManager::ClipNames();
  ASSERT_EQ(names.size(), 18u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto clip = Clip(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), name);
    EXPECT_EQ(clip->SampleRate(), 44100);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_GT(clip->Length(), 0.05f);
    EXPECT_LT(clip->Length(), 2.0f);
    int peak = 0;
    // Widened to int before abs, as 32768 does not fit in 16 bits.
    for (int16_t s : clip->Samples()) peak = std::max(peak, std::abs(int(s)));
    EXPECT_LT(peak, 32000) << "clips";
    const float loud = LoudestWindowDb(*clip);
    EXPECT_GT(loud, -20.0f);
    EXPECT_LT(loud, -11.0f);
    // Starts and ends in silence, so no click when a clip starts or is cut.
    EXPECT_LT(std::abs(int(clip->Samples().front())), 64);
    EXPECT_LT(std::abs(int(clip->Samples().back())), 64);
  }
}

// The one list of sounds is the recipes': every source the game plays from has one.
TEST_F(GameSounds, EverySourceOfTheGamePlaysAMadeClip) {
  ff::Node node("sounds");
  auto* manager = node.AddComponent<GameAudioManager>();
  // Must come before the members are read, since the list below copies their pointers.
  manager->CreateSources();
  std::vector<ff::AudioSource*> sources = manager->gemList;
  sources.insert(sources.end(), {manager->button, manager->completed, manager->flip, manager->gift, manager->gift02,
                                 manager->next, manager->shake, manager->window01, manager->window02,
                                 manager->eatCrunch, manager->plateWobble, manager->win, manager->flyKey});
  ASSERT_EQ(sources.size(), GameAudioManager::ClipNames().size());
  for (ff::AudioSource* source : sources) {
    ASSERT_TRUE(source && source->Clip());
    EXPECT_GT(source->Clip()->FrameCount(), 0u) << source->Clip()->Name();
  }
}

TEST_F(GameSounds, GemsRiseInPitch) {
  // Zero crossings per second stand in for pitch: each gem is brighter than the last.
  auto crossings = [](const ff::AudioClip& c) {
    // Counts sign changes in the first quarter of the clip only, with zero taken as positive.
    int n = 0;
    const auto& s = c.Samples();
    for (size_t i = 1; i < s.size() / 4; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
  };
  int previous = 0;
  for (int g = 0; g < GameAudioManager::kGemCount; ++g) {
    auto clip = Clip("gem" + std::to_string(g));
    ASSERT_TRUE(clip);
    EXPECT_GT(crossings(*clip), previous) << g;
    previous = crossings(*clip);
  }
}

TEST_F(GameSounds, AnUnknownNameIsNullWithOneLine) {
  std::string log;
  // Set before the lookup, which is what writes the line.
  ff::Log::SetCapture(&log);
  EXPECT_EQ(Clip("nonsense"), nullptr);
  EXPECT_NE(log.find("no sound named \"nonsense\""), std::string::npos) << log;
}

// The tool writes what the game plays, sample for sample, every time it runs.
TEST_F(GameSounds, TheToolWritesTheClipsTheGamePlays) {
  const std::string tool = std::string(FF_BINARY_DIR) + "/flipfeast-sfxgen";
  const auto out = std::filesystem::temp_directory_path() / "ff_sfxgen_written";
  // Files left by an earlier run could otherwise pass for fresh output.
  std::filesystem::remove_all(out);
  const std::string cmd = tool + " --out " + out.string() + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  for (const std::string& name : GameAudioManager::ClipNames()) {
    SCOPED_TRACE(name);
    std::string error;
    const auto written = ff::AudioClip::Load((out / (name + ".wav")).string(), error);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(written->SampleRate(), 44100);
    // A plain true or false keeps a mismatch from printing both sample lists.
    EXPECT_TRUE(written->Samples() == Clip(name)->Samples());
  }
  // Cleared again, so a nonsense.wav found below could only come from the second run.
  std::filesystem::remove_all(out);
  const std::string unknown = tool + " --out " + out.string() + " nonsense 2>/dev/null";
  EXPECT_NE(std::system(unknown.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(out / "nonsense.wav"));
}

}  // namespace
