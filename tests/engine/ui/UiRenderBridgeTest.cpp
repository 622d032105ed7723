#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "ui/UiDrawList.h"
#include "ui/UiRenderBridge.h"

namespace ff {
namespace {

// Two quads in one run: what a small canvas frame holds.
UiDrawList TwoQuads() {
  UiDrawList l;
  for (int q = 0; q < 2; ++q) {
    const float x = q * 100.f;
    for (Vec2 p : {Vec2(x, 0), Vec2(x + 50, 0), Vec2(x + 50, 50), Vec2(x, 50)})
      l.vertices.push_back({p, p / 100.f, Vec4(1, 0.5f, 0.25f, 1)});
    const uint32_t b = q * 4;
    for (uint32_t i : {b, b + 1, b + 2, b, b + 2, b + 3}) l.indices.push_back(i);
  }
  l.commands.push_back({nullptr, 0, 12, 0, false, {}, nullptr});
  return l;
}

// The still-frame test trusts the fingerprint: any one change a frame can make to the
// list must change it, and the same list must give the same one.
TEST(UiRenderBridge, AnyOneChangeToTheListChangesItsFingerprint) {
  const uint64_t same = UiRenderBridge::Hash(TwoQuads());
  EXPECT_EQ(UiRenderBridge::Hash(TwoQuads()), same);
  const std::pair<const char*, std::function<void(UiDrawList&)>> edits[] = {
      {"a vertex moves", [](UiDrawList& l) { l.vertices[5].position.y += 1; }},
      {"a last vertex moves", [](UiDrawList& l) { l.vertices.back().position.x -= 0.5f; }},
      {"a uv", [](UiDrawList& l) { l.vertices[2].uv.x = 0.7f; }},
      {"a colour's red", [](UiDrawList& l) { l.vertices[0].color.x = 0.9f; }},
      {"a colour's alpha", [](UiDrawList& l) { l.vertices[7].color.w = 0.5f; }},
      {"two vertices swap", [](UiDrawList& l) { std::swap(l.vertices[0], l.vertices[4]); }},
      {"an index", [](UiDrawList& l) { l.indices[3] = 1; }},
      {"a quad fewer", [](UiDrawList& l) {
         l.vertices.resize(4);
         l.indices.resize(6);
         l.commands[0].indexCount = 6;
       }},
      {"a clip", [](UiDrawList& l) {
         l.commands[0].clipped = true;
         l.commands[0].clip = {0, 0, 60, 60};
       }},
      {"a clip's width", [](UiDrawList& l) {
         l.commands[0].clipped = true;
         l.commands[0].clip = {0, 0, 61, 60};
       }},
      {"mesh layers", [](UiDrawList& l) { l.commands[0].meshLayerMask = 1u << 5; }},
  };
  for (const auto& [what, edit] : edits) {
    UiDrawList l = TwoQuads();
    edit(l);
    EXPECT_NE(UiRenderBridge::Hash(l), same) << what;
  }
}

}  // namespace
}  // namespace ff
