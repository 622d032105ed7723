#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/SdlAudioBackend.h"

namespace {

// SDL's disk driver is a real device that writes what it is given to a file: the mix the
// callback made can be read back sample by sample.
TEST(SdlAudioBackend, MixesAVoiceAtItsVolumeForItsLengthThenEndsIt) {
  const std::string file = ::testing::TempDir() + "ff_mix.raw";
  std::remove(file.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  std::string error;
  auto device = ff::SdlAudioBackend::Open(error);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  if (!device) GTEST_SKIP() << "no SDL disk audio here: " << error;

  // 441 stereo frames (10 ms) in the device's own format, so nothing is resampled.
  auto tone = ff::AudioClip::FromSamples("tone", std::vector<int16_t>(882, 1000), ff::SdlAudioBackend::kRate, 2);
  const ff::VoiceId voice = device->Play(*tone, 0.5f);
  ASSERT_NE(voice, 0u);
  for (int i = 0; i < 300 && device->IsPlaying(voice); ++i) SDL_Delay(10);
  EXPECT_FALSE(device->IsPlaying(voice));
  device.reset();  // closing writes out the last buffer

  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> heard;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    int16_t s;  // the device's own byte order
    std::memcpy(&s, &bytes[i], sizeof s);
    if (s != 0) heard.push_back(s);
  }
  // Every sample once, at half volume; silence before and after.
  EXPECT_EQ(heard.size(), 882u);
  EXPECT_EQ(heard, std::vector<int16_t>(heard.size(), 500));
  std::remove(file.c_str());
}

}  // namespace
