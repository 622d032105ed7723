/*
 * Checks Evaluate in two ways: a table of sampled points pins the shape of the curves, and a sweep
 * over the enum pins their end points. The table compares within a tolerance, while the sweep
 * demands exact values. Neither test needs a tween manager or a node.
 */
#include <gtest/gtest.h>

#include "tween/Ease.h"

namespace ff {
namespace {

// Reference values of the standard easing formulas (Back overshoot 1.70158, Elastic
// period 0.3), worked out independently of the implementation.
TEST(Ease, MatchesTheStandardFormulas) {
  struct Row {
    Ease ease;
    float t;
    float expected;
  };
  // InOut rows below 0.5 are half the In curve at 2t, and those above mirror them: InOutQuad gives
  // 0.25 / 2 = 0.125 at 0.25 and 1 - 0.125 = 0.875 at 0.75. InOutBack and InOutElastic differ, as
  // their overshoot is scaled by 1.525 and their period by 1.5. OutBounce at 0.2 is still in its
  // first arc, 7.5625 * 0.04 = 0.3025.
  const Row rows[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InOutSine, 0.25f, 0.14644661f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 0.25f, 0.4375f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.75f, 0.96875f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 0.13397460f},
      {Ease::OutCirc, 0.5f, 0.86602540f},
      {Ease::InOutCirc, 0.25f, 0.0669873f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InOutBack, 0.75f, 1.0996818f},
      {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::OutElastic, 0.1f, 1.25f},
      {Ease::InOutElastic, 0.25f, 0.0119694f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.2f, 0.3025f},
      {Ease::OutBounce, 0.9f, 0.988125f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
      {Ease::InOutBounce, 0.75f, 0.8828125f},
  };
  for (const Row& r : rows)
    EXPECT_NEAR(Evaluate(r.ease, r.t), r.expected, 1e-5f) << "ease " << static_cast<int>(r.ease) << " t " << r.t;
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Casts each integer from 0 up to InOutBounce, so an ease declared after InOutBounce would go
  // unchecked.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    // Exact on purpose: the bare InExpo formula gives 2^-10, about 0.001, at t = 0, which would
    // start a tween slightly off its start value.
    EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f) << e;
    EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f) << e;
    EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.5f), 1.0f) << e;  // clamped past the end
  }
}

}  // namespace
}  // namespace ff
