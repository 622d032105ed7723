#include "render/Renderer.h"

#include "core/Log.h"

namespace ff {

bool NullRenderer::SaveScreenshot(const std::string& path) {
  Log::Warning("no screenshot written to {}: the headless renderer draws nothing", path);
  return false;
}

}  // namespace ff
