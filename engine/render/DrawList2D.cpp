/*
 * Collects 2D geometry into shared vertex and index arrays, with commands that each describe one
 * run of indices. Quads become triangles, and triangles either extend the last command or open a
 * new one, depending on its state. Mesh commands sit in the same list, which keeps their place in
 * the drawing order and ends the batch before them. The top of the clip stack is copied into a
 * command when it is created, so pushes and pops affect only later content.
 */
#include "render/DrawList2D.h"

#include <algorithm>

namespace ff {

void DrawList2D::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  clips_.clear();
}

// The reference points into commands_ and is good only until the next command is added.
DrawCommand2D& DrawList2D::CommandFor(TextureHandle texture, Blend2D blend) {
  const bool clipped = !clips_.empty();
  const PixelRect clip = clipped ? clips_.back() : PixelRect{};
  if (!commands_.empty()) {
    DrawCommand2D& last = commands_.back();
    // The run must also end at the end of the index array, because a command can describe only one
    // contiguous range.
    if (last.kind == DrawCommand2D::Kind::Triangles && last.texture == texture && last.blend == blend &&
        last.clipped == clipped && (!clipped || last.clip == clip) &&
        last.firstIndex + last.indexCount == indices_.size())
      return last;
  }
  DrawCommand2D c;
  c.texture = texture;
  c.blend = blend;
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  c.clipped = clipped;
  c.clip = clip;
  commands_.push_back(c);
  return commands_.back();
}

void DrawList2D::AddTriangles(TextureHandle texture, std::span<const Vertex2D> vertices,
                              std::span<const uint32_t> indices, Blend2D blend) {
  // Leftover indices that form no whole triangle are ignored: 7 indices count as 6.
  const size_t whole = indices.size() - indices.size() % 3;
  if (whole == 0 || vertices.empty()) return;
  const auto base = static_cast<uint32_t>(vertices_.size());
  const auto count = static_cast<uint32_t>(vertices.size());
  DrawCommand2D& cmd = CommandFor(texture, blend);
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  uint32_t added = 0;
  for (size_t i = 0; i < whole; i += 3) {
    // A triangle pointing past the given vertices is dropped rather than read out of range.
    if (indices[i] >= count || indices[i + 1] >= count || indices[i + 2] >= count) continue;
    // Indices are local to the call: with 100 vertices already stored, local index 2 becomes 102.
    for (size_t k = 0; k < 3; ++k) indices_.push_back(base + indices[i + k]);
    added += 3;
  }
  cmd.indexCount += added;
  // The count is zero only for a new command whose triangles were all dropped.
  if (cmd.indexCount == 0) commands_.pop_back();
}

void DrawList2D::AddQuad(TextureHandle texture, Vec2 min, Vec2 max, Color color, Vec2 uvMin, Vec2 uvMax,
                         Blend2D blend) {
  // uvMin belongs to the top-left corner: top is max.y with the origin bottom-left.
  const Vertex2D v[4] = {
      {{min.x, max.y}, {uvMin.x, uvMin.y}, color},
      {{max.x, max.y}, {uvMax.x, uvMin.y}, color},
      {{max.x, min.y}, {uvMax.x, uvMax.y}, color},
      {{min.x, min.y}, {uvMin.x, uvMax.y}, color},
  };
  const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  AddTriangles(texture, v, idx, blend);
}

void DrawList2D::PushClip(PixelRect rect) {
  if (!clips_.empty()) {
    const PixelRect& c = clips_.back();
    // For example, x 10 width 100 inside x 50 width 100 leaves x 50 width 60. Rectangles that do
    // not overlap give size zero, which stays on the stack so pops still match pushes.
    const int x0 = std::max(rect.x, c.x), y0 = std::max(rect.y, c.y);
    const int x1 = std::min(rect.x + rect.width, c.x + c.width);
    const int y1 = std::min(rect.y + rect.height, c.y + c.height);
    rect = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  rect.width = std::max(0, rect.width);
  rect.height = std::max(0, rect.height);
  clips_.push_back(rect);
}

void DrawList2D::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void DrawList2D::AddMeshes(uint32_t layerMask, const Node* root) {
  if (layerMask == 0) return;
  DrawCommand2D c;
  c.kind = DrawCommand2D::Kind::Meshes;
  c.layerMask = layerMask;
  c.meshRoot = root;
  c.clipped = !clips_.empty();
  if (c.clipped) c.clip = clips_.back();
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  commands_.push_back(c);
}

}  // namespace ff
