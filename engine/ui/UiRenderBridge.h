#pragma once
#include <cstdint>

namespace ff {

class DrawList2D;
class UiDrawList;

// Hands UI draw lists to the renderer: uploads the UI's textures (font atlases, sprites)
// as renderer textures, re-uploading when they change, and copies the triangles.
class UiRenderBridge {
 public:
  static void Submit(const UiDrawList& list, DrawList2D& out);
  // A fingerprint of what the list draws (the renderer skips still frames by it).
  static uint64_t Hash(const UiDrawList& list);
};

}  // namespace ff
