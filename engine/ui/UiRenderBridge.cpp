#include "ui/UiRenderBridge.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "render/DrawList2D.h"
#include "render/Renderer.h"
#include "ui/UiDrawList.h"
#include "ui/UiTexture.h"

namespace ff {
namespace {

struct Uploaded {
  TextureHandle handle = kNoTexture;
  uint64_t version = 0;
  int width = 0, height = 0;
};

struct TextureCache {
  Renderer* renderer = nullptr;
  std::unordered_map<uint64_t, Uploaded> byId;
};

TextureCache& Cache() {
  static TextureCache cache;
  return cache;
}

TextureHandle HandleFor(const UiTexture* t) {
  if (!t) return kNoTexture;
  Renderer* r = Renderer::Current();
  if (!r) return kNoTexture;
  TextureCache& c = Cache();
  if (c.renderer != r) {
    // A new renderer (a new app): the old handles mean nothing to it.
    c.byId.clear();
    c.renderer = r;
  }
  Uploaded& u = c.byId[t->Id()];
  if (u.handle != kNoTexture && u.version == t->Version()) return u.handle;
  const bool sameSize = u.handle != kNoTexture && u.width == t->Width() && u.height == t->Height();
  // An update the renderer refuses (it no longer knows the handle) makes a new texture.
  if (!sameSize || !r->UpdateTexture(u.handle, 0, 0, t->Width(), t->Height(), t->Pixels().data())) {
    if (u.handle != kNoTexture) r->DestroyTexture(u.handle);
    const TextureFormat f = t->PixelFormat() == UiTexture::Format::Alpha8 ? TextureFormat::R8 : TextureFormat::RGBA8;
    u.handle = r->CreateTexture(t->Width(), t->Height(), f, t->Pixels().data(), true);
    u.width = t->Width();
    u.height = t->Height();
  }
  u.version = t->Version();
  return u.handle;
}

}  // namespace

namespace {
// Whole pixels that the rectangle covers at least half of.
PixelRect PixelsCovered(const UiRect& r) {
  const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
  const int x1 = static_cast<int>(std::lround(r.XMax())), y1 = static_cast<int>(std::lround(r.YMax()));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

void UiRenderBridge::Submit(const UiDrawList& list, DrawList2D& out) {
  std::vector<Vertex2D> verts;
  std::vector<uint32_t> idx;
  for (const UiDrawCommand& cmd : list.commands) {
    if (cmd.meshLayerMask) {
      if (cmd.clipped) out.PushClip(PixelsCovered(cmd.clip));
      out.AddMeshes(cmd.meshLayerMask, cmd.meshRoot);
      if (cmd.clipped) out.PopClip();
      continue;
    }
    if (cmd.indexCount == 0) continue;
    // Each run's vertices are contiguous: pass only those, re-based.
    uint32_t lo = UINT32_MAX, hi = 0;
    for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
      lo = std::min(lo, list.indices[i]);
      hi = std::max(hi, list.indices[i]);
    }
    verts.clear();
    for (uint32_t v = lo; v <= hi; ++v) {
      const UiVertex& u = list.vertices[v];
      verts.push_back({u.position, u.uv, Color::FromVec4(u.color)});
    }
    idx.clear();
    for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) idx.push_back(list.indices[i] - lo);
    if (cmd.clipped) out.PushClip(PixelsCovered(cmd.clip));
    out.AddTriangles(HandleFor(cmd.texture), verts, idx);
    if (cmd.clipped) out.PopClip();
  }
}

uint64_t UiRenderBridge::Hash(const UiDrawList& list) {
  // A frame's list is tens of thousands of values: four independent lanes over 64-bit
  // words keep the multiplies from waiting on one another (one serial chain per float
  // cost as much as building the list). Each step is a bijection, so any one changed
  // value changes the result.
  constexpr uint64_t kPrime = 0x100000001b3ull;
  uint64_t lane[4] = {0xcbf29ce484222325ull, 0x9e3779b97f4a7c15ull, 0xbf58476d1ce4e5b9ull, 0x94d049bb133111ebull};
  auto mix = [](uint64_t& h, uint64_t v) { h = (h ^ v) * kPrime; };
  auto two = [](float a, float b) {
    return static_cast<uint64_t>(std::bit_cast<uint32_t>(a)) | static_cast<uint64_t>(std::bit_cast<uint32_t>(b)) << 32;
  };
  for (const UiVertex& v : list.vertices) {
    mix(lane[0], two(v.position.x, v.position.y));
    mix(lane[1], two(v.uv.x, v.uv.y));
    mix(lane[2], two(v.color.x, v.color.y));
    mix(lane[3], two(v.color.z, v.color.w));
  }
  for (size_t i = 0; i < list.indices.size(); ++i) mix(lane[i & 3], list.indices[i]);
  uint64_t h = lane[0];
  for (int i = 1; i < 4; ++i) mix(h, lane[i] ^ (h >> 29));
  for (const UiDrawCommand& c : list.commands) {
    mix(h, c.texture ? c.texture->Id() ^ (c.texture->Version() << 20) : 0);
    mix(h, c.firstIndex), mix(h, c.indexCount), mix(h, c.meshLayerMask), mix(h, c.clipped);
    mix(h, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(c.meshRoot)));
    mix(h, two(c.clip.x, c.clip.y)), mix(h, two(c.clip.width, c.clip.height));
  }
  mix(h, static_cast<uint64_t>(list.vertices.size()) << 32 | list.indices.size());
  return h;
}

}  // namespace ff
