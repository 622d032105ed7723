// flipfeast-sfxgen: writes the game's synthesised sound effects as 16-bit mono WAV files.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "presentation/sound/SoundRecipes.h"
#include "Wav.h"

namespace {

// The caller picks the stream: `--help` prints to stdout and exits 0, while mistakes print to
// stderr and exit 2.
void Usage(FILE* to) {
  std::fprintf(to,
               "usage: flipfeast-sfxgen --out DIR [--stats] [NAME...]\n"
               "       flipfeast-sfxgen --list\n"
               "Writes DIR/NAME.wav for each named clip (all clips when none is named).\n");
}

// Full scale (1.0) gives 0 dB and 0.5 gives about -6.0. Silence has no logarithm, so zero reads as
// -120.
float Db(float v) { return v > 0 ? 20 * std::log10(v) : -120.0f; }

}  // namespace

// Exits 2 for a bad command line and 1 when a folder or file can't be written. The whole line is
// parsed before anything is written, so a misspelt last name leaves no output.
int main(int argc, char** argv) {
  std::string outDir;
  bool stats = false;
  // Borrowed pointers into the clip table, which must stay alive until the render loop ends.
  std::vector<const sfx::ClipRecipe*> wanted;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    } else if (arg == "--list") {
      for (const auto& c : sfx::AllClips()) std::printf("%.*s\n", int(c.name.size()), c.name.data());
      return 0;
    } else if (arg == "--stats") {
      stats = true;
    } else if (arg == "--out") {
      // Steps onto the value here, so a folder name starting with '-' is not taken for an option.
      if (++i >= argc) {
        std::fprintf(stderr, "flipfeast-sfxgen: --out needs a folder\n");
        return 2;
      }
      outDir = argv[i];
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "flipfeast-sfxgen: unknown option %s\n", arg.c_str());
      Usage(stderr);
      return 2;
    } else if (const sfx::ClipRecipe* c = sfx::FindClip(arg)) {
      wanted.push_back(c);
    } else {
      std::fprintf(stderr, "flipfeast-sfxgen: no clip named \"%s\" (see --list)\n", arg.c_str());
      return 2;
    }
  }
  // Tested after the loop because `--out` may follow the clip names.
  if (outDir.empty()) {
    Usage(stderr);
    return 2;
  }
  if (wanted.empty())
    for (const auto& c : sfx::AllClips()) wanted.push_back(&c);

  // A folder that already exists leaves `ec` clear, so reruns work.
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    std::fprintf(stderr, "flipfeast-sfxgen: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
    return 1;
  }
  for (const sfx::ClipRecipe* c : wanted) {
    const sfx::Signal s = sfx::RenderClip(*c);
    const std::string name(c->name);
    const std::string path = outDir + "/" + name + ".wav", temp = path + ".part";
    std::string error;
    // Written beside and renamed, so an interrupted build never leaves a cut-off clip.
    if (!sfx::WriteWav(temp, s, error)) {
      std::fprintf(stderr, "flipfeast-sfxgen: %s\n", error.c_str());
      return 1;
    }
    // `temp` sits in the same folder, so this is a rename within one directory. Clips finished
    // before a failure stay in place.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
      std::fprintf(stderr, "flipfeast-sfxgen: cannot write %s: %s\n", path.c_str(), ec.message().c_str());
      return 1;
    }
    if (stats)
      std::printf("%-12s %5.2f s  peak %6.1f dBFS  loudest %6.1f dBFS\n", name.c_str(), s.Duration(), Db(s.Peak()),
                  Db(s.ShortTermLoudness()));
  }
  return 0;
}
