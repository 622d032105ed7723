#pragma once

namespace ff {

class ExtrudedPiece;
class MeshAssembler;

// The piece's body: top and bottom faces as fans and strips over its rings (colour seams
// split into two vertices), joined by a rounded outer wall (top edge, two shoulders,
// bottom edge) and, for rings, the same wall round the hole.
void BuildExtrudedBody(const ExtrudedPiece& pc, MeshAssembler& as);

}  // namespace ff
