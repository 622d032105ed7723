#pragma once

namespace ff {

// Owns and advances every tween. (Being built out: the full tween vocabulary lands here.)
class TweenManager {
 public:
  void Update(float deltaTime, float unscaledDeltaTime) {
    (void)deltaTime;
    (void)unscaledDeltaTime;
  }
};

}  // namespace ff
