/*
 * Evaluates keyframed tracks at a time and measures clip length; both rely on each track's keys
 * being sorted by time.
 */
#include "ui/AnimationClip.h"

#include <algorithm>

namespace ff {

Vec3 AnimTrack::Sample(float t) const {
  if (keys.empty()) return Vec3(0);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key later than t. The early returns leave t strictly between the first and
  // last key times, so both neighbours exist.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
  const AnimKey& b = *it;
  const AnimKey& a = *(it - 1);
  const float span = b.time - a.time;
  float u = span > 0 ? (t - a.time) / span : 1.0f;
  switch (a.interp) {
    case AnimInterp::Linear: break;
    // Eases in and out: a quarter of the way gives about 0.156.
    case AnimInterp::Smooth: u = u * u * (3 - 2 * u); break;
    case AnimInterp::Step: u = 0; break;
  }
  return a.value + (b.value - a.value) * u;
}

float AnimationClip::Length() const {
  float len = 0;
  for (const AnimTrack& t : tracks)
    if (!t.keys.empty()) len = std::max(len, t.keys.back().time);
  for (const AnimEvent& e : events) len = std::max(len, e.time);
  return len;
}

}  // namespace ff
