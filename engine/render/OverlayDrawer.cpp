/*
 * Tracks live overlay drawers in creation order, without owning them, and requests a redraw when
 * one appears or goes; sorting is left to the callers.
 */
#include "render/OverlayDrawer.h"

#include <algorithm>

#include "render/Redraw.h"

namespace ff {
namespace {
std::vector<OverlayDrawer*>& Registry() {
  static std::vector<OverlayDrawer*> all;
  return all;
}
}  // namespace

OverlayDrawer::OverlayDrawer() {
  Registry().push_back(this);
  Redraw::Request();
}

OverlayDrawer::~OverlayDrawer() {
  std::erase(Registry(), this);
  Redraw::Request();
}

const std::vector<OverlayDrawer*>& OverlayDrawer::All() { return Registry(); }

}  // namespace ff
