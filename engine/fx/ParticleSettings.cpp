/*
 * Samples keyframed curves and gradients through one shared search; before the first key and after
 * the last, the end values hold. Keys must be sorted by time, as the first key at or after t
 * closes the segment.
 */
#include "fx/ParticleSettings.h"

#include <algorithm>

namespace ff {
namespace {
template <class V, class L>
V EvaluateKeys(const std::vector<std::pair<float, V>>& keys, float t, V fallback, L lerp) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().first) return keys.front().second;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].first) {
      const auto& [t0, v0] = keys[i - 1];
      const auto& [t1, v1] = keys[i];
      const float span = t1 - t0;
      // Between keys (0.35, 1.3) and (1, 1.8), t = 0.675 gives 0.5 and so 1.55.
      return lerp(v0, v1, span > 0 ? (t - t0) / span : 1.0f);
    }
  }
  return keys.back().second;
}
}  // namespace

float ParticleCurve::Evaluate(float t) const {
  return EvaluateKeys(keys, t, 1.0f, [](float a, float b, float u) { return a + (b - a) * u; });
}

Color ParticleGradient::Evaluate(float t) const {
  return EvaluateKeys(keys, t, Color{}, [](const Color& a, const Color& b, float u) { return Lerp(a, b, u); });
}

}  // namespace ff
