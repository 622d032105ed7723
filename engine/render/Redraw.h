#pragma once
#include <cstdint>

namespace ff {

// A change counter for what the renderer cannot see by itself: anything that alters the
// picture without moving a node or editing a mesh (a UI colour, a material, a light, a
// window expose). Still frames are skipped while nothing bumps it.
class Redraw {
 public:
  static void Request() { ++version_; }
  static uint64_t Version() { return version_; }

 private:
  static inline uint64_t version_ = 1;
};

}  // namespace ff
