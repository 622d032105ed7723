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

// Eased progress for 0 < t < 1, any ease.
float EvaluateCurve(Ease ease, float t);

// Eased progress for t in [0, 1]; exactly 0 at t <= 0 and exactly 1 at t >= 1. The
// default and the linear ease are inline, for the tween frame loop.
inline float Evaluate(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (ease == Ease::OutQuad) return t * (2 - t);
  if (ease == Ease::Linear) return t;
  return EvaluateCurve(ease, t);
}

}  // namespace ff
