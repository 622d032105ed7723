/*
 * Sets up gl_ on top of a headless platform, logs a failure without throwing, then clears
 * recorder_.
 */
#include "platform/RecordedGlPlatform.h"

#include <string>

#include "core/Log.h"

namespace ff {

RecordedGlPlatform::RecordedGlPlatform(int width, int height, float dpi) : HeadlessPlatform(width, height, dpi) {
  std::string error;
  if (!gl_.Init(error)) Log::Error("the renderer does not set up on recorded GL: {}", error);
  recorder_.Clear();
}

}  // namespace ff
