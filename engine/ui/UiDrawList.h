#pragma once
#include <cstdint>
#include <vector>

#include "core/Math.h"
#include "ui/UiRect.h"

namespace ff {

class Node;
class UiTexture;

// One vertex of the UI: screen pixels (origin bottom-left), texture coordinates (0,0 is
// the texture's top-left) and a straight (not premultiplied) colour.
struct UiVertex {
  Vec2 position;
  Vec2 uv;
  Vec4 color;
};

// A run of triangles drawn with one texture (null: plain colour), or, with a layer
// mask, the 3D meshes on those layers in `meshRoot`'s subtree drawn at this point of
// the 2D order.
struct UiDrawCommand {
  const UiTexture* texture = nullptr;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  uint32_t meshLayerMask = 0;
  bool clipped = false;  // triangles cut to `clip` (screen pixels)
  UiRect clip;
  const Node* meshRoot = nullptr;  // the meshes of this subtree only
};

// What a canvas produces each frame: an indexed triangle list in drawing order, to be
// drawn with alpha blending and no depth test.
class UiDrawList {
 public:
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawCommand> commands;

 private:
  std::vector<UiRect> clips_;

 public:

  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    clips_.clear();
  }
  // Later triangles are cut to this pixel rectangle (within the current one) until the
  // matching pop: masks of scroll views.
  void PushClip(UiRect r) {
    if (!clips_.empty()) {
      const UiRect& c = clips_.back();
      const Vec2 mn = glm::max(r.Min(), c.Min()), mx = glm::max(glm::min(r.Max(), c.Max()), mn);
      r = UiRect::FromMinMax(mn, mx);
    }
    clips_.push_back(r);
  }
  void PopClip() {
    if (!clips_.empty()) clips_.pop_back();
  }
  bool Clipping() const { return !clips_.empty(); }
  bool Empty() const { return indices.empty(); }
  // Starts a run with this texture unless the current one already uses it.
  void UseTexture(const UiTexture* t) {
    const bool clipped = !clips_.empty();
    const UiRect clip = clipped ? clips_.back() : UiRect{};
    if (!commands.empty() && !commands.back().meshLayerMask && commands.back().clipped == clipped &&
        (!clipped || commands.back().clip == clip)) {
      if (commands.back().texture == t) return;
      if (commands.back().indexCount == 0) {
        commands.back().texture = t;
        return;
      }
    }
    commands.push_back({t, static_cast<uint32_t>(indices.size()), 0, 0, clipped, clip});
  }
  // Under a mask the meshes are cut to it like triangles are.
  void AddMeshes(uint32_t layerMask, const Node* root) {
    const bool clipped = !clips_.empty();
    commands.push_back(
        {nullptr, static_cast<uint32_t>(indices.size()), 0, layerMask, clipped, clipped ? clips_.back() : UiRect{}, root});
  }
  uint32_t AddVertex(const UiVertex& v) {
    vertices.push_back(v);
    return static_cast<uint32_t>(vertices.size() - 1);
  }
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    if (commands.empty() || commands.back().meshLayerMask) UseTexture(nullptr);
    else UseTexture(commands.back().texture);  // picks up a clip change
    indices.insert(indices.end(), {a, b, c});
    commands.back().indexCount += 3;
  }
};

}  // namespace ff
