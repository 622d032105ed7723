/*
 * Checks the game's generated sound files through the audio system and by running the generator
 * again. The listed clips must share one format, stay within a loudness band and begin and end
 * near silence, and the gem sounds must rise in order. The generator's fresh output is compared
 * byte for byte with the sound directory, so the tool and the files must be built before these
 * tests run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "audio/AudioClip.h"
#include "audio/AudioSystem.h"

namespace {

// Every clip the game plays.
const char* const kClips[] = {"gem0",     "gem1",     "gem2",      "gem3",        "gem4", "button",
                              "completed", "flip",     "gift",      "gift02",      "next", "shake",
                              "window01", "window02", "eatCrunch", "plateWobble", "win",  "flyKey"};

// Gives the level of the loudest 30 ms in decibels below full scale. At 44100 Hz the window is
// 1323 samples; each step adds the newest square and drops the one 1323 samples back, so the clip
// is read once. A steady 16384 is half of full scale and gives 10 * log10(0.25), about -6 dB. Pure
// silence gives minus infinity, which fails the lower limit.
float LoudestWindowDb(const ff::AudioClip& c) {
  const auto& s = c.Samples();
  const size_t window = static_cast<size_t>(c.SampleRate()) * 30 / 1000;
  double sum = 0, best = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // The squares are whole numbers and their sums stay far below 2^53, so a double holds them
    // exactly and the running sum does not drift.
    sum += double(s[i]) * s[i];
    if (i >= window) sum -= double(s[i - window]) * s[i - window];
    best = std::max(best, sum);
  }
  return static_cast<float>(10 * std::log10(best / window / (32768.0 * 32768.0)));
}

// A file that cannot be opened yields an empty string rather than an error.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(GeneratedSounds, EveryClipLoadsUnclippedAtASimilarLevel) {
  auto& audio = ff::AudioSystem::Instance();
  for (const char* name : kClips) {
    SCOPED_TRACE(name);
    auto clip = audio.Clip(name);
    ASSERT_TRUE(clip) << "missing in " << ff::AudioSystem::SoundDirectory();
    EXPECT_EQ(clip->Name(), name);
    EXPECT_EQ(clip->SampleRate(), 44100);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_GT(clip->Length(), 0.05f);
    EXPECT_LT(clip->Length(), 2.0f);
    int peak = 0;
    // Widened to int first, so that -32768 has a positive counterpart.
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

TEST(GeneratedSounds, GemsRiseInPitch) {
  // Zero crossings per second stand in for pitch: each gem is brighter than the last.
  auto crossings = [](const ff::AudioClip& c) {
    int n = 0;
    const auto& s = c.Samples();
    // Counts sign changes in the first quarter of the samples, with zero on the positive side: -3,
    // 0, 5, -1 has two.
    for (size_t i = 1; i < s.size() / 4; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
  };
  int previous = 0;
  for (const char* name : {"gem0", "gem1", "gem2", "gem3", "gem4"}) {
    auto clip = ff::AudioSystem::Instance().Clip(name);
    ASSERT_TRUE(clip);
    EXPECT_GT(crossings(*clip), previous) << name;
    previous = crossings(*clip);
  }
}

TEST(GeneratedSounds, GeneratorIsDeterministic) {
  const std::string tool = std::string(FF_BINARY_DIR) + "/flipfeast-sfxgen";
  const auto out = std::filesystem::temp_directory_path() / "ff_sfxgen_again";
  // Files left by an earlier run could otherwise pass for fresh output.
  std::filesystem::remove_all(out);
  const std::string cmd = tool + " --out " + out.string() + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  for (const char* name : kClips) {
    const std::string again = ReadAll((out / (std::string(name) + ".wav")).string());
    const std::string built = ReadAll(ff::AudioSystem::SoundDirectory() + "/" + name + ".wav");
    // Two missing files would both read as empty and compare equal, so emptiness is checked
    // separately.
    EXPECT_FALSE(again.empty()) << name;
    EXPECT_TRUE(again == built) << name << " differs between runs";
  }
  std::filesystem::remove_all(out);
}

TEST(GeneratedSounds, GeneratorRejectsUnknownClipNames) {
  const std::string cmd = std::string(FF_BINARY_DIR) + "/flipfeast-sfxgen --out /tmp/ff_sfx_x nonsense 2>/dev/null";
  EXPECT_NE(std::system(cmd.c_str()), 0);
}
