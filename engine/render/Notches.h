#pragma once
#include <vector>

#include "core/Math.h"
#include "render/ExtrusionParams.h"

namespace ff {

class Outline;

struct NotchCircle {
  Vec2 c;
  float r;
};

// The first `count` notches of `s` as unions of circles: a big round cut with four small
// scallops along its inner edge.
std::vector<NotchCircle> NotchCircles(const ExtrusionParams& s, const Outline& outline, int count);

// Where the ray from the origin along the unit direction `d` first enters one of the
// circles; `limit` when it enters none before.
float FirstEntry(const std::vector<NotchCircle>& circles, Vec2 d, float limit);

}  // namespace ff
