/*
 * Builds small WAV files in memory and checks that AudioClip turns them into 16-bit samples or
 * refuses them with an exact error text. A WavSpec passes through MakeWav to become bytes, and
 * Parse hands those to the decoder under a fixed name. Accepted and refused inputs are table rows
 * whose label is printed when an expectation fails. The other tests cover the length arithmetic
 * and a path that cannot be opened.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/AudioClip.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, whatever the host's order, because WAV numbers are little-endian: 0x1234 is
// appended as 0x34, 0x12.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xff);
  b.push_back((v >> 8) & 0xff);
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}
// Copies exactly four characters and leaves out the terminator, so shorter names need padding, as
// "fmt " has.
void Tag(Bytes& b, const char* t) { b.insert(b.end(), t, t + 4); }

// The test tables fill this by position, so reordering the fields would silently change the
// meaning of the rows.
struct WavSpec {
  int format = 1, channels = 1, bits = 16;
  uint32_t rate = 44100;
  Bytes data;
  Bytes extraChunkBeforeData;  // raw chunk bytes, e.g. an odd-sized LIST chunk
};

Bytes MakeWav(const WavSpec& s) {
  Bytes b;
  Tag(b, "RIFF");
  // Placeholder for the RIFF size, which is known once the chunks are written and is patched in
  // below.
  Put32(b, 0);
  Tag(b, "WAVE");
  Tag(b, "fmt ");
  Put32(b, 16);
  Put16(b, s.format);
  Put16(b, s.channels);
  Put32(b, s.rate);
  Put32(b, s.rate * s.channels * s.bits / 8);
  Put16(b, s.channels * s.bits / 8);
  Put16(b, s.bits);
  b.insert(b.end(), s.extraChunkBeforeData.begin(), s.extraChunkBeforeData.end());
  Tag(b, "data");
  Put32(b, static_cast<uint32_t>(s.data.size()));
  b.insert(b.end(), s.data.begin(), s.data.end());
  // The RIFF size leaves out its own tag and size field, 8 bytes together. With 4 bytes of samples
  // and no extra chunk the file has 48 bytes and the field holds 40.
  const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
  std::memcpy(&b[4], &riff, 4);
  return b;
}

std::shared_ptr<ff::AudioClip> Parse(const Bytes& b, std::string& error) {
  return ff::AudioClip::FromWavBytes("t", b, error);
}

}  // namespace

TEST(AudioClip, DecodesEachSampleFormatTo16Bit) {
  struct Case {
    const char* what;
    WavSpec spec;
    std::vector<int16_t> expected;
  };
  float half = 0.5f, minusOne = -1.0f;
  uint8_t hb[4], mb[4];
  std::memcpy(hb, &half, 4);
  std::memcpy(mb, &minusOne, 4);
  // Expected values follow from scaling to 16 bits. Unsigned 8-bit is centred on 128, so 0xff
  // becomes 127 << 8. 24-bit keeps its upper two bytes, so 0x400011 becomes 0x4000. Float 0.5
  // gives 0.5 * 32767 = 16383.5, cut to 16383.
  const Case cases[] = {
      {"16-bit", {1, 1, 16, 44100, {0x00, 0x40, 0x00, 0x80}, {}}, {0x4000, -32768}},
      {"8-bit unsigned", {1, 1, 8, 22050, {0x80, 0xff, 0x00}, {}}, {0, 127 << 8, -32768}},
      {"24-bit", {1, 1, 24, 48000, {0x11, 0x00, 0x40}, {}}, {0x4000}},
      {"32-bit float", {3, 1, 32, 44100, {hb[0], hb[1], hb[2], hb[3], mb[0], mb[1], mb[2], mb[3]}, {}},
       {16383, -32767}},
      {"stereo", {1, 2, 16, 44100, {1, 0, 2, 0, 3, 0, 4, 0}, {}}, {1, 2, 3, 4}},
      // An odd-sized chunk is padded to an even size; missing the pad byte misreads data.
      {"odd chunk before data", {1, 1, 16, 44100, {5, 0}, {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0}},
       {5}},
  };
  for (const Case& c : cases) {
    std::string error;
    auto clip = Parse(MakeWav(c.spec), error);
    ASSERT_TRUE(clip) << c.what << ": " << error;
    EXPECT_EQ(clip->Samples(), c.expected) << c.what;
    EXPECT_EQ(clip->SampleRate(), static_cast<int>(c.spec.rate)) << c.what;
    EXPECT_EQ(clip->Channels(), c.spec.channels) << c.what;
  }
}

TEST(AudioClip, LengthCountsFramesNotSamples) {
  // 88200 samples in two channels are 44100 frames, one second at this rate; counting samples
  // would give two.
  auto clip = ff::AudioClip::FromSamples("s", std::vector<int16_t>(44100 * 2, 0), 44100, 2);
  EXPECT_EQ(clip->FrameCount(), 44100u);
  EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
}

TEST(AudioClip, RejectsBrokenFilesWithTheReason) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::string error;
  };
  Bytes truncated = MakeWav({1, 1, 16, 44100, {1, 0, 2, 0}, {}});
  // The data chunk still declares 4 bytes but 2 are left.
  truncated.resize(truncated.size() - 2);
  Bytes noData = MakeWav({1, 1, 16, 44100, {}, {}});
  // Without samples the data chunk is just its 8-byte header, so this cut leaves a file that ends
  // after the fmt chunk.
  noData.resize(noData.size() - 8);
  const Case cases[] = {
      {"empty", {}, "not a WAV file"},
      {"other RIFF", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a WAV file"},
      {"truncated data", truncated, "chunk runs past the end of the file"},
      {"no data chunk", noData, "no data chunk"},
      {"compressed", MakeWav({2, 1, 4, 44100, {0, 0}, {}}), "unsupported sample format 2 with 4 bits"},
      {"64-bit float", MakeWav({3, 1, 64, 44100, {}, {}}), "unsupported sample format 3 with 64 bits"},
      {"no channels", MakeWav({1, 0, 16, 44100, {}, {}}), "unsupported layout: 0 channels at 44100 Hz"},
      {"absurd rate", MakeWav({1, 1, 16, 5, {}, {}}), "unsupported layout: 1 channels at 5 Hz"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.bytes, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(AudioClip, MissingFileNamesThePath) {
  std::string error;
  EXPECT_FALSE(ff::AudioClip::Load("/nonexistent/x.wav", error));
  EXPECT_EQ(error, "cannot open sound /nonexistent/x.wav");
}
