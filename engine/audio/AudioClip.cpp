/*
 * Turns WAV bytes into a clip of interleaved 16-bit samples. Load reads the file and passes its
 * bytes to FromWavBytes, which walks the chunks, checks the format, converts the samples and lets
 * FromSamples build the clip. A parse failure returns null with a short error, to which Load adds
 * the path.
 */
#include "audio/AudioClip.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/Files.h"

namespace ff {
namespace {

// Building the value byte by byte reads it as little-endian on every host and needs no alignment:
// 44 AC 00 00 in hex gives 44100. The top byte is cast first because shifting it as an int could
// reach the sign bit.
uint32_t Read16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// Wider integers keep their top 16 bits, so 24-bit samples skip one low byte and 32-bit samples
// two. Eight-bit 0, 128 and 255 become -32768, 0 and 32512.
int16_t ToInt16(const uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    const uint32_t u = Read32(p);
    float f;
    std::memcpy(&f, &u, sizeof f);
    // NaN would slip through both comparisons of the clamp below, and casting it to an integer is
    // undefined.
    if (!(f == f)) f = 0;  // NaN
    f = f < -1 ? -1 : f > 1 ? 1 : f;
    return static_cast<int16_t>(f * 32767.0f);
  }
  switch (bits) {
    case 8: return static_cast<int16_t>((int(p[0]) - 128) << 8);  // 8-bit WAV is unsigned
    case 16: return static_cast<int16_t>(Read16(p));
    case 24: return static_cast<int16_t>(Read16(p + 1));
    default: return static_cast<int16_t>(Read16(p + 2));
  }
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string& error) {
  const std::optional<std::string> file = ReadFile(path);
  if (!file) {
    error = "cannot open sound " + path;
    return nullptr;
  }
  const std::vector<uint8_t> bytes(file->begin(), file->end());
  auto clip = FromWavBytes(std::filesystem::path(path).stem().string(), bytes, error);
  if (!clip) error = path + ": " + error;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(std::string name, const std::vector<uint8_t>& bytes,
                                                   std::string& error) {
  const size_t size = bytes.size();
  const uint8_t* b = bytes.data();
  if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
    error = "not a WAV file";
    return nullptr;
  }
  int format = -1, channels = 0, bits = 0;
  uint32_t rate = 0, blockAlign = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  for (size_t pos = 12; pos + 8 <= size;) {
    const uint8_t* chunk = b + pos;
    const size_t chunkSize = Read32(chunk + 4);
    // The loop condition guarantees eight bytes from pos, so the subtraction cannot wrap below
    // zero.
    if (chunkSize > size - pos - 8) {
      error = "chunk runs past the end of the file";
      return nullptr;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16) {
        error = "format chunk too short";
        return nullptr;
      }
      format = static_cast<int>(Read16(chunk + 8));
      channels = static_cast<int>(Read16(chunk + 10));
      rate = Read32(chunk + 12);
      blockAlign = Read16(chunk + 20);
      bits = static_cast<int>(Read16(chunk + 22));
      if (format == 0xFFFE && chunkSize >= 40) format = static_cast<int>(Read16(chunk + 32));  // extensible
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Only the place is noted here, so a format chunk may also come after the data; conversion
      // waits until the walk is over.
      data = chunk + 8;
      dataSize = chunkSize;
    }
    pos += 8 + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
  }
  if (format < 0) {
    error = "no format chunk";
    return nullptr;
  }
  if (!data) {
    error = "no data chunk";
    return nullptr;
  }
  const bool isFloat = format == 3;
  if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(isFloat && bits == 32)) {
    error = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
    return nullptr;
  }
  if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) {
    error = "unsupported layout: " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
    return nullptr;
  }
  const size_t bytesPerSample = static_cast<size_t>(bits / 8);
  if (blockAlign != bytesPerSample * channels) {
    error = "inconsistent block size";
    return nullptr;
  }
  std::vector<int16_t> samples;
  // Rounds down to whole frames: 10 bytes of 16-bit stereo hold 5 samples, of which 4 are kept.
  const size_t count = dataSize / bytesPerSample / channels * channels;
  if (bits == 16 && std::endian::native == std::endian::little) {
    samples.resize(count);  // already our format: one copy
    std::memcpy(samples.data(), data, count * sizeof(int16_t));
  } else {
    samples.reserve(count);
    for (size_t i = 0; i < count; ++i) samples.push_back(ToInt16(data + i * bytesPerSample, bits, isFloat));
  }
  return FromSamples(std::move(name), std::move(samples), static_cast<int>(rate), channels);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int sampleRate,
                                                  int channels) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->sampleRate_ = sampleRate;
  // At least one channel keeps the division below defined; the resize then drops a partial last
  // frame, so 5 samples in 2 channels become 4.
  clip->channels_ = channels < 1 ? 1 : channels;
  clip->samples_ = std::move(samples);
  clip->samples_.resize(clip->samples_.size() / clip->channels_ * clip->channels_);
  return clip;
}

}  // namespace ff
