/*
 * Keeps the list of live renderers behind Renderer::Current, and implements the headless renderer,
 * which checks texture requests and records sizes but stores no pixels.
 */
#include "render/Renderer.h"

#include <algorithm>
#include <vector>

#include "core/Log.h"

namespace ff {
namespace {
// A function-local static is built on first use, so a renderer constructed during static
// initialisation finds it ready.
std::vector<Renderer*>& Live() {
  static std::vector<Renderer*> live;
  return live;
}
}  // namespace

Renderer::Renderer() { Live().push_back(this); }
Renderer::~Renderer() { std::erase(Live(), this); }
// With A created before B, B is current; destroying B makes A current again.
Renderer* Renderer::Current() { return Live().empty() ? nullptr : Live().back(); }

ScreenRect Renderer::ViewOn(int width, int height) {
  if (Screen::SurfaceWidth() == width && Screen::SurfaceHeight() == height) return Screen::View();
  return {0, 0, width, height};
}

bool Renderer::SaveScreenshot(const std::string& path) {
  std::string why;
  if (SaveScreenshot(path, why)) return true;
  Log::Error("no screenshot written to {}: {}", path, why);
  return false;
}

bool NullRenderer::SaveScreenshot(const std::string&, std::string& why) {
  why = "the headless renderer draws nothing";
  return false;
}

TextureHandle NullRenderer::CreateTexture(int width, int height, TextureFormat format, const void*, bool) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    Log::Error("texture size {}x{} is out of range", width, height);
    return kNoTexture;
  }
  // Handles count up from 1, so the first ones cannot be mistaken for kNoTexture, and destroying a
  // texture does not free its number.
  const TextureHandle t = next_++;
  textures_[t] = {width, height, format};
  return t;
}

bool NullRenderer::UpdateTexture(TextureHandle texture, int x, int y, int width, int height, const void* pixels) {
  auto it = textures_.find(texture);
  if (it == textures_.end() || !pixels) return false;
  const Tex& t = it->second;
  return x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= t.width && y + height <= t.height;
}

void NullRenderer::DestroyTexture(TextureHandle texture) { textures_.erase(texture); }

}  // namespace ff
