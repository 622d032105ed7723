#pragma once
#include <cstdint>
#include <vector>

#include "core/Math.h"
#include "render/DrawList2D.h"

namespace ff {

// Which parts of the screen a frame changes against the frame drawn before it, found
// from what each frame draws: a key and a screen rectangle for every mesh, and every
// overlay's 2D list, triangle by triangle. Where the target keeps its pixels between
// frames, the renderer redraws only those parts (cut to them by scissor); a software
// rasteriser then shades a turning model's square instead of the whole screen.
//
// A frame is gathered between Begin and Compare, drawn, and kept by End. Anything the
// record cannot see (a texture's pixels, a lost target) calls Invalidate.
class FrameDamage {
 public:
  // Up to this many separate parts; more are merged.
  static constexpr size_t kMaxRects = 8;

  // `key` stands for what changes the whole picture (cameras, lights, screen size).
  void Begin(uint64_t key, int width, int height);
  // One mesh draw, in drawing order: what decides its pixels and where they can fall.
  void AddMesh(uint64_t key, PixelRect rect);
  // The list the next overlay fills, in drawing order; valid until End.
  DrawList2D& NextList();
  // Compares the frame gathered with the last one kept.
  void Compare();
  // The next frame is drawn whole.
  void Invalidate() { valid_ = false; }
  // Keeps the gathered frame as the one the next is compared with.
  void End();

  // After Compare: the frame is drawn whole, or only within Rects() (none: nothing changed).
  bool Full() const { return full_; }
  const std::vector<PixelRect>& Rects() const { return rects_; }
  // The gathered frame's lists and mesh rectangles, in the order they were added.
  const DrawList2D& List(size_t i) const { return frame_.lists[i]; }
  const PixelRect& MeshRect(size_t i) const { return frame_.meshes[i].rect; }

  // Where a box in a mesh's own space can land on a `width` x `height` screen through
  // `clipFromLocal` (projection * view * model), with a pixel of margin; the whole
  // screen when part of it is behind the eye.
  static PixelRect ProjectBox(const Mat4& clipFromLocal, Vec3 lo, Vec3 hi, int width, int height);
  static bool Overlap(const PixelRect& a, const PixelRect& b);
  static PixelRect Intersect(const PixelRect& a, const PixelRect& b);
  // The smallest rectangle holding both (an empty one holds nothing).
  static PixelRect Union(const PixelRect& a, const PixelRect& b);

 private:
  struct MeshRecord {
    uint64_t key;
    PixelRect rect;
  };
  struct Record {
    uint64_t key = 0;
    int width = 0, height = 0;
    std::vector<MeshRecord> meshes;
    std::vector<DrawList2D> lists;  // kept between frames for their capacity
    size_t listCount = 0;
  };

  void AddRect(PixelRect r);
  void CompareList(const DrawList2D& was, const DrawList2D& now);

  Record frame_, last_;
  std::vector<PixelRect> rects_;
  bool full_ = true;
  bool valid_ = false;
};

}  // namespace ff
