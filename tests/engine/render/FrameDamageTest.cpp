/*
 * Feeds successive frames to FrameDamage and checks which pixel rects it reports as changed, or
 * that it asks for the whole frame. Frames drives one frame from Begin to End, and the tests vary
 * the frame key, the meshes or the painted quads between calls, so a result depends on the frames
 * before it. Covers and Area then judge the reported rects. The last test checks the projection of
 * a box to pixels by itself.
 */
#include "render/FrameDamage.h"

#include <gtest/gtest.h>

#include <functional>

namespace ff {
namespace {

constexpr int kW = 400, kH = 800;

// Gathers one frame of `meshes` (key, rect) and one list painted by `paint`, then compares.
struct Frames {
  // Lives across calls to Frame, since a comparison needs what the previous frame left here; a
  // test starts with a new Frames to have no history.
  FrameDamage damage;
  void Frame(uint64_t key, const std::vector<std::pair<uint64_t, PixelRect>>& meshes,
             const std::function<void(DrawList2D&)>& paint) {
    // The order matters: meshes and quads are gathered after Begin and before Compare, which can
    // only judge what it has been given.
    damage.Begin(key, kW, kH);
    for (const auto& [k, r] : meshes) damage.AddMesh(k, r);
    paint(damage.NextList());
    damage.Compare();
    damage.End();
  }
};

// One single rect must hold all of r; several that cover it only together do not count.
bool Covers(const std::vector<PixelRect>& rects, PixelRect r) {
  for (const PixelRect& o : rects)
    if (o.x <= r.x && o.y <= r.y && o.x + o.width >= r.x + r.width && o.y + o.height >= r.y + r.height) return true;
  return false;
}

// The cast comes before the product so that it is computed in 64 bits. Overlapping rects would be
// counted twice.
int64_t Area(const std::vector<PixelRect>& rects) {
  int64_t a = 0;
  for (const PixelRect& r : rects) a += static_cast<int64_t>(r.width) * r.height;
  return a;
}

TEST(FrameDamage, OnlyWhatMovedIsRedrawnWhereItWasAndWhereItIs) {
  Frames f;
  Vec2 chip{20, 20};
  // Captures chip by reference, so moving it between frames changes what the next call paints.
  auto paint = [&](DrawList2D& d) {
    d.AddQuad(kNoTexture, {0, 0}, {kW, kH}, Color(1, 1, 1, 1));
    d.AddQuad(kNoTexture, chip, chip + Vec2(10, 10), Color(1, 0, 0, 1));
    d.AddQuad(kNoTexture, {300, 700}, {320, 720}, Color(0, 0, 1, 1));
  };
  PixelRect model{100, 100, 50, 60};
  f.Frame(1, {{7, model}}, paint);
  EXPECT_TRUE(f.damage.Full()) << "nothing to compare the first frame with";
  f.Frame(1, {{7, model}}, paint);
  EXPECT_FALSE(f.damage.Full());
  EXPECT_TRUE(f.damage.Rects().empty()) << "the same frame again";

  chip = {200, 400};
  const PixelRect was = model;
  model = {110, 100, 50, 60};
  // The frame key stays 1, because a new one would redraw everything; the mesh gets a new key
  // along with its new rect.
  f.Frame(1, {{8, model}}, paint);
  ASSERT_FALSE(f.damage.Full());
  const auto& rects = f.damage.Rects();
  EXPECT_TRUE(Covers(rects, {20, 20, 10, 10})) << "where the chip was";
  EXPECT_TRUE(Covers(rects, {200, 400, 10, 10})) << "where it is";
  EXPECT_TRUE(Covers(rects, was));
  EXPECT_TRUE(Covers(rects, model));
  EXPECT_FALSE(Covers(rects, {300, 700, 20, 20})) << "the still quad is not redrawn";
  // The chip needs 100 pixels at each place, and both model rects fit in 60 by 60, about 3800 in
  // all and well under the limit of 14700. One box from (20, 20) to (210, 410) would take 74100.
  EXPECT_LT(Area(rects), 3 * 70 * 70) << "small parts, not a box around all of them";
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j)
      EXPECT_FALSE(FrameDamage::Overlap(rects[i], rects[j])) << "each part is drawn once";
}

TEST(FrameDamage, AShapeWithMoreTrianglesRedrawsItselfAndNotWhatFollowsIt) {
  Frames f;
  int steps = 3;
  auto paint = [&](DrawList2D& d) {
    d.AddQuad(kNoTexture, {0, 0}, {50, 50}, Color(1, 1, 1, 1));
    for (int i = 0; i < steps; ++i) d.AddQuad(kNoTexture, {100.f + 10 * i, 100}, {108.f + 10 * i, 108}, Color());
    d.AddQuad(kNoTexture, {300, 600}, {390, 790}, Color(0, 1, 0, 1));  // same call, after the shape
  };
  f.Frame(1, {}, paint);
  f.Frame(1, {}, paint);
  // Quads 3 and 4 are new, at x 130 to 138 and 140 to 148, hence the 18 by 8 rect below. The green
  // quad now comes two quads later in the list but has not moved on screen.
  steps = 5;
  f.Frame(1, {}, paint);
  ASSERT_FALSE(f.damage.Full());
  EXPECT_TRUE(Covers(f.damage.Rects(), {130, 100, 18, 8}));
  EXPECT_FALSE(Covers(f.damage.Rects(), {300, 600, 10, 10}));
  EXPECT_FALSE(Covers(f.damage.Rects(), {0, 0, 10, 10}));
}

TEST(FrameDamage, WhatThePartsCannotTellDrawsTheWholeFrame) {
  struct Case {
    const char* what;
    uint64_t key;
    size_t meshes;
    TextureHandle texture;
    bool invalidate;
    float size;
  };
  // A row differs in one respect from the first frame drawn below, which has key 1, one mesh, no
  // texture and size 10. In the last row the quad covers 400 by 600 of the 400 by 800 screen,
  // three quarters of it.
  const Case cases[] = {
      {"a camera or light changed", 2, 1, kNoTexture, false, 10},
      {"a mesh more", 1, 2, kNoTexture, false, 10},
      {"another draw call", 1, 1, 5, false, 10},
      {"a texture's pixels changed", 1, 1, kNoTexture, true, 10},
      {"more than half the screen changed", 1, 1, kNoTexture, false, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frames f;
    auto frame = [&](uint64_t key, size_t meshes, TextureHandle t, float size) {
      std::vector<std::pair<uint64_t, PixelRect>> m(meshes, {3, PixelRect{0, 0, 10, 10}});
      f.Frame(key, m, [&](DrawList2D& d) { d.AddQuad(t, {0, 0}, {size, size}, Color()); });
    };
    frame(1, 1, kNoTexture, 10);
    // The second frame is otherwise identical in this case, so only this call can make it a full
    // one.
    if (c.invalidate) f.damage.Invalidate();
    frame(c.key, c.meshes, c.texture, c.size);
    EXPECT_TRUE(f.damage.Full());
    EXPECT_TRUE(f.damage.Rects().empty());
  }
}

TEST(FrameDamage, ScatteredChangesBecomeAFewPartsThatHoldThemAll) {
  Frames f;
  float shift = 0;
  auto paint = [&](DrawList2D& d) {
    for (int i = 0; i < 20; ++i) {
      // Five columns and four rows, 40 pixels apart; i / 5 is an integer division that gives the
      // row.
      const float x = 40.f * (i % 5) + shift, y = 40.f * (i / 5);
      d.AddQuad(kNoTexture, {x, y}, {x + 8, y + 8}, Color());
    }
  };
  f.Frame(1, {}, paint);
  shift = 1;
  f.Frame(1, {}, paint);
  ASSERT_FALSE(f.damage.Full());
  EXPECT_LE(f.damage.Rects().size(), FrameDamage::kMaxRects);
  // A quad shifted by 1 touches 9 by 8 pixels, old and new place together: i = 7 is column 2, row
  // 1, so {80, 40, 9, 8}.
  for (int i = 0; i < 20; ++i)
    EXPECT_TRUE(Covers(f.damage.Rects(), {40 * (i % 5), 40 * (i / 5), 9, 8})) << i;
}

TEST(FrameDamage, ABoxProjectsToThePixelsItCanCoverAndBehindTheEyeToTheWholeScreen) {
  // Clip space = the box's own: x and y from -1 to 1 span the screen.
  const PixelRect r = FrameDamage::ProjectBox(Mat4(1), {-0.5f, 0, 0}, {0, 0.5f, 0}, kW, kH);
  // x from -0.5 to 0 maps to pixels 100 to 200 of 400, and y from 0 to 0.5 to 400 to 600 of 800,
  // with y not flipped. The rect is one pixel larger on each side.
  EXPECT_EQ(r.x, 100 - 1);
  EXPECT_EQ(r.y, 400 - 1);
  EXPECT_EQ(r.width, 100 + 2);
  EXPECT_EQ(r.height, 200 + 2);
  Mat4 behind(1);
  behind[3][3] = -1;  // w < 0
  const PixelRect all = FrameDamage::ProjectBox(behind, {0, 0, 0}, {1, 1, 1}, kW, kH);
  EXPECT_EQ(all, (PixelRect{0, 0, kW, kH}));
  // x = 3 lands at pixel 800, beyond the width of 400.
  const PixelRect off = FrameDamage::ProjectBox(Mat4(1), {3, 3, 0}, {4, 4, 0}, kW, kH);
  EXPECT_TRUE(off.width <= 0 || off.height <= 0) << "off screen: nothing";
}

}  // namespace
}  // namespace ff
