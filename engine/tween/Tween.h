#pragma once
#include "tween/TweenHandle.h"

namespace ff {

// Handle of one tween, returned by the TweenManager builders.
class Tween final : public TweenHandle<Tween> {
 public:
  Tween() = default;

 private:
  friend class TweenManager;
  friend class Sequence;
  Tween(TweenManager* manager, uint32_t index, uint32_t generation) : TweenHandle(manager, index, generation) {}
};

}  // namespace ff
