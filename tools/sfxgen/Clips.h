#pragma once
#include <string_view>
#include <vector>

#include "Signal.h"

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
