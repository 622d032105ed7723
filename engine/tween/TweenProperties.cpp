#include "tween/TweenManager.h"

#include <cmath>

#include "scene/Node.h"
#include "tween/TweenSlots.h"

// TweenManager: what each kind of tween reads when it starts and writes as it plays.
namespace ff {
using namespace tween_slots;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kPathSamples = 10;

// Each angle's difference reduced to [-180, 180]. Whole turns go; half a turn keeps the
// sign it was given, so y 0 -> 180 turns one way and 0 -> -180 the other: a caller
// picks the way round of a half turn by the sign of its target.
Vec3 ShortestTurn(Vec3 from, Vec3 to) {
  Vec3 d;
  for (int k = 0; k < 3; ++k) {
    float a = std::fmod(to[k] - from[k], 360.0f);
    if (a > 180) a -= 360;
    if (a < -180) a += 360;
    d[k] = a;
  }
  return d;
}

// Every rotation has two Euler spellings under z-x-y, (x, y, z) and (180 - x, y + 180,
// z + 180); read back, x is kept within +-90. Starting from the spelling nearer the
// target keeps a target that is the current rotation spelled the other way, such as
// (180, 0, 0) against the read-back (0, 180, 180), from swinging round.
Vec3 NearerSpelling(Vec3 current, Vec3 target) {
  const Vec3 other{180 - current.x, current.y + 180, current.z + 180};
  auto cost = [&](Vec3 e) {
    const Vec3 d = glm::abs(ShortestTurn(e, target));
    return d.x + d.y + d.z;
  };
  return cost(other) < cost(current) ? other : current;
}

Vec3 Bezier(const Vec3* p, float u) {
  const float v = 1 - u;
  return v * v * v * p[0] + 3 * v * v * u * p[1] + 3 * v * u * u * p[2] + u * u * u * p[3];
}

// Swings of a punch as a fraction of the punch vector: n points, alternating sides with
// shrinking amplitude, the far side scaled by elasticity, the last one back at rest;
// each swing eases in and out.
float PunchFactor(float e, int vibrato, float elasticity, float duration) {
  const int n = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
  const float x = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(n);
  const int k = std::min(static_cast<int>(x), n - 1);
  const float u = x - static_cast<float>(k);
  auto point = [&](int j) -> float {
    if (j < 0 || j == n - 1) return 0;
    const float a = 1 - static_cast<float>(j) / static_cast<float>(n);
    return j % 2 == 0 ? a : -a * elasticity;
  };
  const float a = point(k - 1), b = point(k);
  return a + (b - a) * (0.5f - 0.5f * std::cos(kPi * u));
}

}  // namespace


void TweenManager::Capture(uint32_t i) {
  Hot& h = H(i);
  Cold& c = C(i);
  h.flags |= kCaptured;
  h.invDuration = h.duration > 0 ? 1 / h.duration : 0;
  SetEnd(h);
  if (h.kind == kSequence) {
    Layout(i);
    return;
  }
  if (h.kind == kCallback) return;
  Node* node = h.kind == kValue ? nullptr : static_cast<Node*>(M(i).target.Get());
  if (h.kind != kValue && !node) return;
  float cur[4] = {0, 0, 0, 0};
  switch (h.kind) {
    case kValue:
      if (c.getter) c.getter(cur);
      break;
    case kPosition:
    case kPath: Put(cur, node->Position()); break;
    case kLocalPosition:
    case kLocalPath:
    case kPunchPosition: Put(cur, node->LocalPosition()); break;
    case kPositionAxis: cur[0] = node->Position()[h.axis]; break;
    case kLocalPositionAxis: cur[0] = node->LocalPosition()[h.axis]; break;
    case kScale:
    case kPunchScale: Put(cur, node->LocalScale()); break;
    case kRotationEuler: Put(cur, node->EulerAngles()); break;
    case kLocalRotationEuler:
    case kPunchRotation: Put(cur, node->LocalEulerAngles()); break;
    case kRotation:
    case kLocalRotation: {
      const Vec3 current = h.kind == kRotation ? node->EulerAngles() : node->LocalEulerAngles();
      Vec3 given = V3(h.to);
      if (h.flags & kRelative) given += current;
      // From(): the given angles are the start as spelled; the current rotation is the end.
      const Vec3 start = (h.flags & kFrom) ? given : NearerSpelling(current, given);
      const Vec3 end = (h.flags & kFrom) ? NearerSpelling(current, given) : given;
      Put(h.from, start);
      Put(h.to, start + ShortestTurn(start, end));
      return;
    }
    default: break;
  }
  switch (h.kind) {
    case kPunchScale:
    case kPunchPosition:
    case kPunchRotation:
      for (int k = 0; k < 3; ++k) h.from[k] = cur[k];
      return;
    case kPath:
    case kLocalPath: {
      const Vec3 start = V3(cur);
      c.path[0] = start;
      if (h.flags & kRelative)
        for (size_t k = 1; k < c.path.size(); ++k) c.path[k] += start;
      const size_t segments = (c.path.size() - 1) / 3;
      c.pathLength.assign(segments * kPathSamples + 1, 0.0f);
      Vec3 prev = start;
      for (size_t s = 0; s < segments; ++s)
        for (int j = 1; j <= kPathSamples; ++j) {
          const Vec3 q = Bezier(&c.path[3 * s], static_cast<float>(j) / kPathSamples);
          const size_t k = s * kPathSamples + static_cast<size_t>(j);
          c.pathLength[k] = c.pathLength[k - 1] + glm::distance(prev, q);
          prev = q;
        }
      Put(h.from, start);
      Put(h.to, c.path.back());
      return;
    }
    default: break;
  }
  for (int k = 0; k < h.components; ++k) {
    const float given = (h.flags & kRelative) ? cur[k] + h.to[k] : h.to[k];
    h.from[k] = (h.flags & kFrom) ? given : cur[k];
    h.to[k] = (h.flags & kFrom) ? cur[k] : given;
    if (h.kind == kValue) h.to[k] -= h.from[k];  // played as from + change * eased
  }
}

void TweenManager::Render(uint32_t i, int loop, float ratio) {
  Hot& h = H(i);
  if (h.kind == kSequence) {
    RenderSequence(i, loop, ratio);
    return;
  }
  if (h.kind == kCallback) return;
  const bool back = h.loopType == LoopType::Yoyo && (loop & 1);
  const float e = Evaluate(h.ease, back ? 1 - ratio : ratio);
  // Incremental loops start where the previous one ended.
  const float k = e + (h.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f);
  if (h.kind == kValue) {
    RenderValue(h, S(i), loop, ratio);
    return;
  }
  Node* node = static_cast<Node*>(M(i).target.Get());
  if (!node) return;
  const Vec3 from = V3(h.from), to = V3(h.to);
  switch (h.kind) {
    case kPosition: node->SetPosition(from + (to - from) * k); break;
    case kLocalPosition: node->SetLocalPosition(from + (to - from) * k); break;
    case kPositionAxis: {
      Vec3 p = node->Position();
      p[h.axis] = h.from[0] + (h.to[0] - h.from[0]) * k;
      node->SetPosition(p);
      break;
    }
    case kLocalPositionAxis: {
      Vec3 p = node->LocalPosition();
      p[h.axis] = h.from[0] + (h.to[0] - h.from[0]) * k;
      node->SetLocalPosition(p);
      break;
    }
    case kScale: node->SetLocalScale(from + (to - from) * k); break;
    // Both rotation modes play Euler angles; they differ only in the path Capture chose.
    case kRotation:
    case kRotationEuler: node->SetEulerAngles(from + (to - from) * k); break;
    case kLocalRotation:
    case kLocalRotationEuler: node->SetLocalEulerAngles(from + (to - from) * k); break;
    case kPunchScale:
    case kPunchPosition:
    case kPunchRotation: {
      const Vec3 v = from + to * PunchFactor(e, static_cast<int>(h.from[3]), h.to[3], h.duration);
      if (h.kind == kPunchScale)
        node->SetLocalScale(v);
      else if (h.kind == kPunchPosition)
        node->SetLocalPosition(v);
      else
        node->SetLocalEulerAngles(v);
      break;
    }
    case kPath:
    case kLocalPath: {
      const Cold& c = C(i);
      const size_t n = c.pathLength.size();
      Vec3 p = c.path.back();
      if (n > 1 && c.pathLength.back() > 0) {
        // Constant speed: the eased fraction is a fraction of the arc length.
        const float d = std::clamp(e, 0.0f, 1.0f) * c.pathLength.back();
        size_t s = static_cast<size_t>(std::upper_bound(c.pathLength.begin() + 1, c.pathLength.end(), d) -
                                       c.pathLength.begin());
        s = std::min(s, n - 1);
        const float span = c.pathLength[s] - c.pathLength[s - 1];
        const float f = span > 0 ? (d - c.pathLength[s - 1]) / span : 1.0f;
        const size_t segment = (s - 1) / kPathSamples;
        const float u = (static_cast<float>((s - 1) % kPathSamples) + f) / kPathSamples;
        p = Bezier(&c.path[3 * segment], u);
      }
      if (h.loopType == LoopType::Incremental) p += (to - from) * static_cast<float>(loop);
      if (h.kind == kPath)
        node->SetPosition(p);
      else
        node->SetLocalPosition(p);
      break;
    }
    default: break;
  }
}

}  // namespace ff
