#pragma once
#include <vector>

#include "core/Math.h"
#include "render/ExtrusionParams.h"
#include "render/Notches.h"
#include "render/Outline.h"

namespace ff {

// One angle of the rim, where the faces' rings meet the wall.
struct RimSample {
  float th;
  Vec2 d;     // the unit direction of `th`
  float R;    // outer radius before the notches
  float Rb;   // outer radius after the notches
  float Rin;  // inner radius (rings)
  bool notched;
};

// The geometry and colours of one extruded solid with its first `notches` notches cut:
// where the rim and the faces' rings lie, the height of the faces and the colour at any
// place. Heights and colours follow the un-notched piece, so every stage of one description
// lines up with the whole one. The faces' z runs from the top (-z, towards the camera)
// to the bottom before ExtrudedMesh scales it to the thickness.
class ExtrudedPiece {
 public:
  // Keeps references to `s` and `outline`.
  ExtrudedPiece(const ExtrusionParams& s, const Outline& outline, int notches);

  const ExtrusionParams& params() const { return s_; }
  float Bevel() const { return e_; }
  const std::vector<RimSample>& Samples() const { return samples_; }
  // Relative radii of the faces' rings, from the centre (or a ring's inner edge) to 1.
  const std::vector<float>& Rings() const { return rings_; }
  const std::vector<NotchCircle>& Notches() const { return notches_; }

  float OuterR(float th) const { return outline_.Radius(th); }
  float NotchedR(float th) const;
  float InnerR(float th, float Rb) const;

  // The radius of a top-face ring at rho for a sample. Rings keep their un-notched places
  // and only the outer ones are squeezed in front of a notch, so heights and colours line
  // up with the whole piece.
  float RadiusAt(const RimSample& sm, float rho) const;
  static float Squeeze(float u, float room, float full);

  // Relative radius against the un-notched piece, which drives colours and heights.
  float RhoU(float th, float r) const;

  float Ripple(float th, float rho, Vec2 p) const;
  float DomeShape(float rho) const;
  float BumpShape(float rho) const;
  float TopZ(float th, float rho, Vec2 p) const;
  float BottomZ(float th, float rho, Vec2 p) const;

  // Face colours at an angle and relative radius, before jitter.
  Color TopColor(float th, float rho, Vec2 p) const;
  Color BottomColor(float th, float rho, Vec2 p) const;
  Color TopColorNoBump(float th, float rho, Vec2 p) const;
  Color SideColor(float th) const;
  Color InnerSideColor(float th) const;
  Color NotchColor(float th, float r) const;
  // A colour with the description's brightness jitter at `p`.
  Color Jittered(Color c, Vec3 p) const;

  // Whether a point of the top face lies inside the notched piece, `margin` inside the rim.
  bool InsideTop(Vec2 p, float margin) const;
  // The point of the top or bottom face above or below `p`.
  Vec3 Surface(Vec2 p, bool top) const;

 private:
  void BuildSamples();
  void BuildRings();

  const ExtrusionParams& s_;
  const Outline& outline_;
  float h_ = 0.2f, e_ = 0.02f;
  std::vector<NotchCircle> notches_;
  std::vector<RimSample> samples_;
  std::vector<float> rings_;
};

}  // namespace ff
