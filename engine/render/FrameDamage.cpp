#include "render/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ff {
namespace {

// Parts closer than this are one: the glyphs of a changed number, a model and its shadow.
constexpr int kJoin = 6;

int64_t Area(const PixelRect& r) { return static_cast<int64_t>(r.width) * r.height; }

}  // namespace

PixelRect FrameDamage::Union(const PixelRect& a, const PixelRect& b) {
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

bool Near(const PixelRect& a, const PixelRect& b) {
  return a.x - kJoin < b.x + b.width && b.x - kJoin < a.x + a.width && a.y - kJoin < b.y + b.height &&
         b.y - kJoin < a.y + a.height;
}

PixelRect Outward(float x0, float y0, float x1, float y1) {
  // A pixel of margin past the edges: what a rasteriser covers of a pixel it only touches.
  const int l = static_cast<int>(std::floor(x0)) - 1, b = static_cast<int>(std::floor(y0)) - 1;
  const int r = static_cast<int>(std::ceil(x1)) + 1, t = static_cast<int>(std::ceil(y1)) + 1;
  return {l, b, r - l, t - b};
}

// The same draw call but for how many triangles it has.
bool SameCall(const DrawCommand2D& a, const DrawCommand2D& b) {
  return a.kind == b.kind && a.texture == b.texture && a.blend == b.blend && a.clipped == b.clipped &&
         (!a.clipped || a.clip == b.clip) && a.layerMask == b.layerMask && a.meshRoot == b.meshRoot;
}

PixelRect TriangleRect(const std::vector<Vertex2D>& v, const uint32_t* i) {
  const Vec2 a = v[i[0]].position, b = v[i[1]].position, c = v[i[2]].position;
  return Outward(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
                 std::max({a.y, b.y, c.y}));
}

}  // namespace

bool FrameDamage::Overlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

PixelRect FrameDamage::Intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

PixelRect FrameDamage::ProjectBox(const Mat4& clipFromLocal, Vec3 lo, Vec3 hi, int width, int height) {
  const PixelRect screen{0, 0, width, height};
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (int k = 0; k < 8; ++k) {
    const Vec3 corner(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z);
    const Vec4 c = clipFromLocal * Vec4(corner, 1);
    if (!(c.w > 1e-6f)) return screen;  // reaches behind the eye: anywhere
    const float x = (c.x / c.w * 0.5f + 0.5f) * width, y = (c.y / c.w * 0.5f + 0.5f) * height;
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  x0 = std::clamp(x0, -1.f, width + 1.f);
  x1 = std::clamp(x1, -1.f, width + 1.f);
  y0 = std::clamp(y0, -1.f, height + 1.f);
  y1 = std::clamp(y1, -1.f, height + 1.f);
  return Intersect(Outward(x0, y0, x1, y1), screen);
}

void FrameDamage::Begin(uint64_t key, int width, int height) {
  frame_.key = key;
  frame_.width = width;
  frame_.height = height;
  frame_.meshes.clear();
  frame_.listCount = 0;
}

void FrameDamage::AddMesh(uint64_t key, PixelRect rect) { frame_.meshes.push_back({key, rect}); }

DrawList2D& FrameDamage::NextList() {
  if (frame_.listCount == frame_.lists.size()) frame_.lists.emplace_back();
  DrawList2D& list = frame_.lists[frame_.listCount++];
  list.Clear();
  return list;
}

void FrameDamage::AddRect(PixelRect r) {
  r = Intersect(r, {0, 0, frame_.width, frame_.height});
  if (r.width <= 0 || r.height <= 0) return;
  // The parts stay apart from each other: each is drawn once, so none may overlap another.
  for (;;) {
    auto it = std::find_if(rects_.begin(), rects_.end(), [&](const PixelRect& o) { return Near(o, r); });
    if (it == rects_.end()) break;
    r = Union(*it, r);
    rects_.erase(it);
  }
  rects_.push_back(r);
  if (rects_.size() <= kMaxRects) return;
  // Too many: the two whose union adds the least area become one.
  size_t best0 = 0, best1 = 1;
  int64_t bestGrowth = INT64_MAX;
  for (size_t i = 0; i < rects_.size(); ++i)
    for (size_t j = i + 1; j < rects_.size(); ++j) {
      const int64_t growth = Area(Union(rects_[i], rects_[j])) - Area(rects_[i]) - Area(rects_[j]);
      if (growth < bestGrowth) {
        bestGrowth = growth;
        best0 = i;
        best1 = j;
      }
    }
  const PixelRect merged = Union(rects_[best0], rects_[best1]);
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(best1));
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(best0));
  AddRect(merged);
}

void FrameDamage::CompareList(const DrawList2D& was, const DrawList2D& now) {
  const auto& wc = was.Commands();
  const auto& nc = now.Commands();
  // Other draw calls (a widget shown or hidden, another texture): the lists no longer
  // pair up, so the whole frame is drawn.
  if (wc.size() != nc.size() || !std::equal(wc.begin(), wc.end(), nc.begin(), SameCall)) {
    full_ = true;
    return;
  }
  const auto& wv = was.Vertices();
  const auto& nv = now.Vertices();
  if (wv.size() == nv.size() && was.Indices() == now.Indices() &&
      (wv.empty() || std::memcmp(wv.data(), nv.data(), wv.size() * sizeof(Vertex2D)) == 0))
    return;
  for (size_t k = 0; k < wc.size(); ++k) {
    if (wc[k].kind != DrawCommand2D::Kind::Triangles) continue;
    const uint32_t* wi = was.Indices().data() + wc[k].firstIndex;
    const uint32_t* ni = now.Indices().data() + nc[k].firstIndex;
    const size_t wn = wc[k].indexCount / 3, nn = nc[k].indexCount / 3;
    // Triangles are the same when their corners are, wherever they sit in the arrays.
    auto same = [&](size_t a, size_t b) {
      for (size_t c = 0; c < 3; ++c)
        if (std::memcmp(&wv[wi[a * 3 + c]], &nv[ni[b * 3 + c]], sizeof(Vertex2D)) != 0) return false;
      return true;
    };
    if (wn == nn) {
      for (size_t t = 0; t < wn; ++t)
        if (!same(t, t)) {
          AddRect(TriangleRect(wv, wi + t * 3));
          AddRect(TriangleRect(nv, ni + t * 3));
        }
      continue;
    }
    // A shape drawn with more or fewer triangles (a rounded corner at another size, a
    // longer number): what matches from either end is unchanged, the rest in between is
    // redrawn where it was and where it is.
    const size_t n = std::min(wn, nn);
    size_t front = 0, back = 0;
    while (front < n && same(front, front)) ++front;
    while (back < n - front && same(wn - 1 - back, nn - 1 - back)) ++back;
    for (size_t t = front; t < wn - back; ++t) AddRect(TriangleRect(wv, wi + t * 3));
    for (size_t t = front; t < nn - back; ++t) AddRect(TriangleRect(nv, ni + t * 3));
  }
}

void FrameDamage::Compare() {
  rects_.clear();
  full_ = !valid_ || frame_.key != last_.key || frame_.width != last_.width || frame_.height != last_.height ||
          frame_.meshes.size() != last_.meshes.size() || frame_.listCount != last_.listCount;
  if (full_) return;
  for (size_t i = 0; i < frame_.meshes.size(); ++i) {
    const MeshRecord &was = last_.meshes[i], &now = frame_.meshes[i];
    if (was.key == now.key && was.rect == now.rect) continue;
    AddRect(was.rect);
    AddRect(now.rect);
  }
  for (size_t i = 0; i < frame_.listCount && !full_; ++i) CompareList(last_.lists[i], frame_.lists[i]);
  // Past half the screen one whole pass is cheaper than the parts.
  int64_t area = 0;
  for (const PixelRect& r : rects_) area += Area(r);
  if (area * 2 > static_cast<int64_t>(frame_.width) * frame_.height) full_ = true;
  if (full_) rects_.clear();
}

void FrameDamage::End() {
  std::swap(frame_, last_);
  valid_ = true;
}

}  // namespace ff
