#pragma once
#include <cstdint>

namespace ff {

// The standard easing vocabulary. Back overshoots by 1.70158; Elastic has period 0.3.
enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// Eased progress for t in [0, 1]; exactly 0 at t <= 0 and exactly 1 at t >= 1.
float Evaluate(Ease ease, float t);

}  // namespace ff
