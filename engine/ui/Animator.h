#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scene/Component.h"
#include "ui/AnimationClip.h"

namespace ff {

// Plays named states, each an animation clip, on its node and the nodes below it. A
// state plays from the time asked for to its end (looping clips wrap) in game time and
// leaves every property at the clip's end value; events fire as their time is passed.
class Animator : public Component {
 public:
  void AddState(const std::string& name, AnimationClip clip);
  bool HasState(const std::string& name) const { return states_.count(name) != 0; }
  // Plays `state` from `normalizedTime` (0..1 of its length). The layer is accepted for
  // callers that pass one (-1 is the default layer); there is one layer. An unknown
  // state is ignored with a warning.
  void Play(const std::string& state, int layer = -1, float normalizedTime = 0);
  // The state played when the animator is enabled, unless another is playing.
  void SetDefaultState(const std::string& state) { defaultState_ = state; }
  void Stop() { playing_ = false; }

  const std::string& CurrentState() const { return current_; }
  bool IsPlaying() const { return playing_; }
  float Time() const { return time_; }
  float NormalizedTime() const;
  float Speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }

  // Listeners for clip events by name.
  void AddEventListener(const std::string& eventName, std::function<void()> f) {
    listeners_[eventName].push_back(std::move(f));
  }

  // Advances by `dt` seconds (Update calls it with the frame's game time).
  void Advance(float dt);

  void OnEnable() override;
  void Update() override;

 private:
  void Apply(const AnimationClip& clip, float t);
  void FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom);

  std::map<std::string, AnimationClip> states_;
  std::map<std::string, std::vector<std::function<void()>>> listeners_;
  std::string current_;
  std::string defaultState_;
  float time_ = 0;
  float speed_ = 1;
  bool playing_ = false;
  bool fresh_ = false;  // events at the start time have not fired yet
};

}  // namespace ff
