#pragma once
#include <string_view>
#include <vector>

#include "presentation/sound/Signal.h"

// The game's sound effects, synthesised by its own code: the game makes them at start-up
// (GameAudioManager), and flipfeast-sfxgen writes them as WAV files for listening and
// tuning. This list is the one list of the clips there are.
namespace sfx {

// One sound the game names, how to make it, and how loud it should sit beside the others
// (short-term RMS in dBFS; see Signal::Finish).
struct ClipRecipe {
  std::string_view name;
  float loudnessDb;
  Signal (*make)();
};

const std::vector<ClipRecipe>& AllClips();
const ClipRecipe* FindClip(std::string_view name);
// A finished clip: made, cleaned and levelled.
Signal RenderClip(const ClipRecipe& recipe);

}  // namespace sfx
