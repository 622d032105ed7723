#pragma once
#include <cstdint>

namespace ff {

// A texture made by the renderer (Renderer::CreateTexture). 0 is no texture: 2D
// triangles drawn with it take their vertex colour alone.
using TextureHandle = uint32_t;
inline constexpr TextureHandle kNoTexture = 0;

enum class TextureFormat : uint8_t {
  RGBA8,  // four bytes a texel, straight alpha
  R8,     // one byte a texel used as coverage (glyph atlases): white with that alpha
};

inline int BytesPerTexel(TextureFormat f) { return f == TextureFormat::RGBA8 ? 4 : 1; }

}  // namespace ff
