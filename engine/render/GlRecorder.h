#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/GlCalls.h"

namespace ff {

// GL without a driver: while a recorder is alive, every entry point in render/GlCalls.h
// appends its call to the recorder and does nothing else, except that it answers what
// the renderer asks as a driver would (new object names, shaders that compile, distinct
// uniform locations, "recorded" as the renderer's name, frames straight to the window).
// The renderer runs its real code paths, so a frame's own CPU cost and what it sends to
// the GPU can be measured and checked headless. One recorder at a time, main thread.
class GlRecorder {
 public:
  struct Call {
    GlEntry entry;
    uint8_t argCount;
    // Integers as they are, pointers as addresses, floats as their bits.
    std::array<uint64_t, 10> args;
  };

  GlRecorder();
  ~GlRecorder();
  GlRecorder(const GlRecorder&) = delete;
  GlRecorder& operator=(const GlRecorder&) = delete;

  // The live recorder; only the recording entry points call this.
  static GlRecorder& Active() { return *active_; }

  const std::vector<Call>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  size_t Count(GlEntry entry) const;

  void Add(const Call& c) { calls_.push_back(c); }
  unsigned NewName() { return nextName_++; }
  int NewLocation() { return nextLocation_++; }

 private:
  static GlRecorder* active_;
  std::vector<Call> calls_;
  unsigned nextName_ = 1;
  int nextLocation_ = 0;
};

}  // namespace ff
