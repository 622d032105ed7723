#pragma once
#include <string>

#include "presentation/sound/Signal.h"

namespace sfx {

// Writes 16-bit mono PCM at kSampleRate. Returns false (with the reason in `error`) when
// the file cannot be written.
bool WriteWav(const std::string& path, const Signal& signal, std::string& error);

}  // namespace sfx
