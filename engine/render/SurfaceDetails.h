#pragma once
#include <vector>

#include "core/Math.h"

namespace ff {

class ExtrudedPiece;
class MeshAssembler;

// One detail of an ExtrusionDetail, placed: a polygon puck on the top or bottom face.
struct DetailPuck {
  Vec2 c;
  Vec2 half;    // semi-axes
  float angle;  // of the first axis
  int sides;
  Color color;
  float height;
  float dome;
  bool top;
};

// Places the description's details on the whole piece, in the description's order with its seeded
// random numbers; a notched piece keeps those that still fit (DetailFits).
std::vector<DetailPuck> PlaceDetails(const ExtrudedPiece& whole);
// Whether the puck's footprint lies on the piece's top face, `margin` inside the rim.
bool DetailFits(const ExtrudedPiece& pc, const DetailPuck& p, float margin);
// The puck as a closed solid sunk into the face and standing out of it by its height.
void BuildDetail(const ExtrudedPiece& pc, const DetailPuck& p, MeshAssembler& as);

}  // namespace ff
