/*
 * Checks how the game's view is fitted into a surface: inside the safe area, no wider than a given
 * aspect ratio and centred across what is left. A table drives Screen::Fit directly, then one test
 * goes through the static Screen state.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "render/Screen.h"

namespace ff {

// Must be in the namespace of ScreenRect, where GoogleTest looks it up by argument type.
void PrintTo(const ScreenRect& r, std::ostream* os) { *os << r.width << "x" << r.height << " at " << r.x << "," << r.y; }

namespace {

struct FitCase {
  const char* what;
  int w, h;
  Insets safe;
  float maxAspect;
  ScreenRect view;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.what; }

class ScreenFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScreenFit, TheGameTakesTheSafeAreaAtMostAsWideAsItsShape) {
  const FitCase& c = GetParam();
  EXPECT_EQ(Screen::Fit(c.w, c.h, c.safe, c.maxAspect), c.view);
}

constexpr float k916 = 9.0f / 16;
// Insets run left, right, top, bottom, and y counts from the bottom. On the landscape phone the
// safe height is 780 - 42 = 738, so the width is 415, and x is 94 + (1500 - 415) / 2, cut to 636.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, ScreenFit,
    ::testing::Values(FitCase{"a phone narrower than 9:16", 1080, 2340, {}, k916, {0, 0, 1080, 2340}},
                      FitCase{"exactly 9:16", 540, 960, {}, k916, {0, 0, 540, 960}},
                      FitCase{"a landscape window", 1280, 720, {}, k916, {437, 0, 405, 720}},
                      FitCase{"a tablet", 768, 1024, {}, k916, {96, 0, 576, 1024}},
                      FitCase{"no shape asked", 1280, 720, {}, 0, {0, 0, 1280, 720}},
                      FitCase{"a notch and a home bar", 780, 1688, {0, 0, 94, 68}, k916, {0, 68, 780, 1526}},
                      FitCase{"insets on a landscape phone", 1688, 780, {94, 94, 0, 42}, k916, {636, 42, 415, 738}},
                      FitCase{"insets larger than the surface", 300, 600, {200, 200, 0, 0}, k916, {0, 0, 300, 600}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(Screen, WidthAndHeightAreTheGameScreensAndTheSurfaceIsKept) {
  // 1080 * 9 / 16 = 607.5 rounds to 608, leaving (1920 - 608) / 2 = 656 on each side.
  Screen::SetSurface(1920, 1080, 96, {}, k916);
  EXPECT_EQ(Screen::Width(), 608);
  EXPECT_EQ(Screen::Height(), 1080);
  EXPECT_EQ(Screen::SurfaceWidth(), 1920);
  EXPECT_EQ(Screen::View().x, 656);
  Screen::Set(1080, 1920, 440);  // tests that set a size get all of it
  EXPECT_EQ(Screen::View(), (ScreenRect{0, 0, 1080, 1920}));
}

}  // namespace
}  // namespace ff
