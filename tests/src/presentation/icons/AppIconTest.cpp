#include <gtest/gtest.h>

#include "presentation/icons/AppIcon.h"

namespace {

uint8_t AlphaAt(const std::vector<uint8_t>& rgba, int size, int x, int y) {
  return rgba[(static_cast<size_t>(y) * size + x) * 4 + 3];
}

// The rounded icon leaves its corners clear for the desktop behind it; the maskable one
// fills every pixel, since a launcher cuts its own shape and shows whatever is there.
TEST(AppIcon, RoundedLeavesTheCornersClearAndMaskableFillsTheSquare) {
  constexpr int kSize = 96;
  const auto rounded = AppIcon::Rgba(kSize, AppIcon::Shape::Rounded);
  const auto maskable = AppIcon::Rgba(kSize, AppIcon::Shape::Maskable);
  ASSERT_EQ(rounded.size(), size_t{kSize * kSize * 4});
  for (auto [x, y] : {std::pair{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}}) {
    EXPECT_EQ(AlphaAt(rounded, kSize, x, y), 0) << x << "," << y;
    EXPECT_EQ(AlphaAt(maskable, kSize, x, y), 255) << x << "," << y;
  }
  EXPECT_EQ(AlphaAt(rounded, kSize, kSize / 2, kSize / 2), 255);
  EXPECT_EQ(AlphaAt(rounded, kSize, kSize / 2, kSize / 10), 255);  // the tile, near its top edge
}

}  // namespace
