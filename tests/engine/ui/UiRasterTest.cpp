#include <gtest/gtest.h>

#include "ui/UiDrawList.h"
#include "ui/UiPainter.h"
#include "ui/UiRaster.h"

namespace ff {
namespace {

// A half-transparent square made of two triangles whose shared diagonal runs through
// pixel centres: drawn once everywhere, it is one even half-cover, never a seam left out
// or a line drawn twice.
TEST(UiRaster, TrianglesSharingAnEdgeCoverEachPixelOnce) {
  UiDrawList list;
  UiPainter painter(list);
  painter.FillRect({0, 0, 16, 16}, Color(1, 0, 0, 0.5f));
  UiRaster r(16, 16, Color(0, 0, 0, 0));
  r.Draw(list);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const Color c = r.At(x, y);
      ASSERT_NEAR(c.a, 0.5f, 1e-4f) << x << "," << y;
      ASSERT_NEAR(c.r, 1, 1e-4f) << x << "," << y;
    }
}

// Over an opaque background colours blend straight; over a transparent one the picture
// keeps the alpha a PNG needs, and the bytes come out rows from the top.
TEST(UiRaster, BlendsOverOpaqueAndTransparentBackgrounds) {
  UiDrawList list;
  UiPainter painter(list);
  painter.FillRect({0, 0, 4, 2}, Color(0, 0, 1, 0.25f));
  UiRaster opaque(4, 4, Color(1, 1, 1, 1));
  opaque.Draw(list);
  EXPECT_NEAR(opaque.At(1, 0).r, 0.75f, 1e-4f);
  EXPECT_NEAR(opaque.At(1, 0).b, 1, 1e-4f);
  EXPECT_NEAR(opaque.At(1, 0).a, 1, 1e-4f);
  UiRaster clear(4, 4, Color(0, 0, 0, 0));
  clear.Draw(list);
  const std::vector<uint8_t> bytes = clear.Rgba8();
  const size_t bottomRow = 3 * 4 * 4, topRow = 0;
  EXPECT_EQ(bytes[bottomRow + 4 + 2], 255);  // blue at full strength, straight alpha
  EXPECT_EQ(bytes[bottomRow + 4 + 3], 64);
  EXPECT_EQ(bytes[topRow + 4 + 3], 0);
}

}  // namespace
}  // namespace ff
