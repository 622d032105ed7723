#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Math.h"

namespace ff {

// What ExtrudedMesh builds: a 2D outline in the x-y plane, star-shaped around the origin,
// extruded along z by `thickness` with rounded edges, its faces shaped and coloured by the
// fields below. Radii "rho" are relative: 0 at the centre (or a ring's inner edge), 1 at
// the rim. Angles are radians unless named otherwise.

// A colour over the top face between relative radii `from` and `to`, optionally only on
// the arc `arc0`..`arc1` (arc0 < arc1, which may exceed 2 pi). Later bands paint over
// earlier ones.
struct ExtrusionBand {
  float from = 0, to = 1;
  Color color;
  bool hasArc = false;
  float arc0 = 0, arc1 = 0;
};

// `count` equal sectors between relative radii `from` and `to` filled with `color`, with
// walls of the face colour between them (`wall`: the share of a sector), turned by `phase`.
struct ExtrusionSegments {
  int count = 0;
  float from = 0, to = 1, wall = 0.3f, phase = 0;
  Color color;
};

enum class DetailLayout {
  Random,    // scattered between `from` and `to`, kept apart
  Ring,      // `count` evenly round the middle of `from`..`to`
  Chambers,  // scattered inside the sectors of ExtrusionSegments
  Grid,      // a square grid `spacing` apart, turned by `angle`
  Lines,     // `count` parallel dashed lines `spacing` apart, turned by `angle`
  Center,    // one, at `at` (a fraction of the half footprint)
};
enum class DetailOrientation { Radial, Tangent, Random, Fixed };

// Small solid pucks set into a face: polygons of `sides` corners (`size`: the axes),
// raised by `height`, their caps domed by `dome` times the height, each coloured by one
// of `colors` picked at random (a detail without colours is left out).
struct ExtrusionDetail {
  DetailLayout layout = DetailLayout::Random;
  int count = 0;
  Vec2 size{0.04f, 0.025f};
  float height = 0.012f;
  std::vector<Color> colors;
  float from = 0.1f, to = 0.9f;
  bool top = true, bottom = false;
  float angle = 0;
  float spacing = 0.12f;
  int sides = 6;
  DetailOrientation orient = DetailOrientation::Radial;
  float dome = 0.4f;
  Vec2 at{0, 0};
};

// A round notch with scalloped edges cut into the rim at `angle`; `radius` is a fraction
// of half the smaller footprint side.
struct ExtrusionNotch {
  float angle;
  float radius;
};

struct ExtrusionParams {
  // The outline's inside test in coordinates normalised to the footprint box [-1, 1]^2.
  std::function<bool(Vec2)> inside = [](Vec2 q) { return glm::dot(q, q) < 1; };
  // A ring has a hole of `hole` times the outline's radius, with its own inner wall.
  bool ring = false;
  Vec2 size;  // the footprint: the outline is fitted into this box
  float thickness = 0.2f;
  float bevel = 0.025f;  // radius of the rounded edges
  float hole = 0.45f;
  float dome = 0, bottomDome = 0;  // faces bulging out by these times the thickness
  // The rim waved by `lobes` bumps of relative depth `lobeDepth`, and by a smooth random
  // wobble of relative size `jitter`.
  int lobes = 0;
  float lobeDepth = 0, lobePhase = 0;
  float jitter = 0;
  // Faces waved up and down (times the thickness) round the angle, or along x.
  float rippleAmp = 0, ripplePhase = 0;
  int rippleFreq = 0;
  bool rippleAlongX = false;
  // A raised rim from relative radius `rimFrom` out, `rimHeight` times the thickness.
  float rimFrom = 0, rimHeight = 0;
  // A round bump in the middle of the top face (relative radius, height times thickness).
  float bumpRadius = 0, bumpHeight = 0;
  Color bumpColor;
  bool hasBump = false;
  // The walls, bottom face and notch walls take the top's colours, a little darker,
  // unless given their own.
  Color color, sideColor, bottomColor, notchColor;
  bool hasSide = false, hasBottom = false, hasNotchColor = false;
  std::vector<ExtrusionBand> bands;
  ExtrusionSegments segments;
  // Blotches of `marbleColor` over `marbleAmount` of the faces, `marbleScale` per unit.
  Color marbleColor;
  float marbleAmount = 0, marbleScale = 8;
  float noise = 0.035f;  // brightness jitter of the vertex colours
  std::vector<ExtrusionDetail> details;
  std::vector<ExtrusionNotch> notches;
  uint32_t seed = 1;
  int around = 72;  // rim samples (more are added where notches cut)

  bool IsRing() const { return ring; }
};

}  // namespace ff
