#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "core/Math.h"
#include "render/Texture.h"

namespace ff {

class Node;

// One corner of a 2D triangle: a position in the camera's pixels (origin bottom-left), a
// texture coordinate ((0,0) is the top-left texel of the image, (1,1) the bottom-right)
// and a colour multiplied with the texel (straight, not premultiplied, alpha).
struct Vertex2D {
  Vec2 position;
  Vec2 uv{0, 0};
  Color color;
};

enum class Blend2D : uint8_t { Alpha, Additive };

// A pixel rectangle, origin bottom-left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct DrawCommand2D {
  enum class Kind : uint8_t {
    Triangles,  // indexCount indices from firstIndex, with `texture` and `blend`
    Meshes,     // the 3D renderers on `layerMask` (under `meshRoot` when set), drawn
                // here over the 2D so far
  };
  Kind kind = Kind::Triangles;
  TextureHandle texture = kNoTexture;
  Blend2D blend = Blend2D::Alpha;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  bool clipped = false;
  PixelRect clip;
  uint32_t layerMask = 0;
  const Node* meshRoot = nullptr;
};

// The 2D content of one overlay for one camera, in painter's order: later triangles
// cover earlier ones. Consecutive triangles with the same texture, blend and clip share
// one draw call.
class DrawList2D {
 public:
  void Clear();
  bool Empty() const { return commands_.empty(); }

  // Appends triangles; `indices` index into `vertices` (three per triangle).
  void AddTriangles(TextureHandle texture, std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                    Blend2D blend = Blend2D::Alpha);
  // An axis-aligned quad from `min` to `max` (pixels); uvMin is the texel at the top-left.
  void AddQuad(TextureHandle texture, Vec2 min, Vec2 max, Color color, Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1},
               Blend2D blend = Blend2D::Alpha);
  // Later content is cut to this rectangle (intersected with the current clip) until
  // the matching pop.
  void PushClip(PixelRect rect);
  void PopClip();
  // Draws the 3D renderers on these layers with the camera's view at this point of the
  // 2D order (over the panels drawn so far, under what follows). Depth is cleared first.
  // With `root`, only the renderers in its subtree (the models one panel shows). Inside
  // a clip they are cut to it.
  void AddMeshes(uint32_t layerMask, const Node* root = nullptr);

  const std::vector<Vertex2D>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }
  const std::vector<DrawCommand2D>& Commands() const { return commands_; }

 private:
  DrawCommand2D& CommandFor(TextureHandle texture, Blend2D blend);

  std::vector<Vertex2D> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<DrawCommand2D> commands_;
  std::vector<PixelRect> clips_;
};

}  // namespace ff
