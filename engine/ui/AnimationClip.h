#pragma once
#include <string>
#include <vector>

#include "core/Math.h"

namespace ff {

// What a clip track animates on its node.
enum class AnimProperty {
  LocalPosition,  // xyz
  LocalScale,     // xyz
  LocalEuler,     // xyz, degrees
  Alpha,          // x: the node's CanvasGroup alpha, else its graphics' colour alpha
  Active,         // x > 0.5: node shown
  FillAmount,     // x: the node's Image fill
};

// How a segment moves from one key to the next.
enum class AnimInterp { Linear, Smooth, Step };

struct AnimKey {
  float time = 0;
  Vec3 value{0};
  AnimInterp interp = AnimInterp::Smooth;  // for the segment that starts at this key
};

struct AnimTrack {
  std::string path;  // node below the animator's node ("" is the node itself; "a/b" walks down)
  AnimProperty property = AnimProperty::LocalPosition;
  std::vector<AnimKey> keys;  // sorted by time
  Vec3 Sample(float t) const;
};

// A named call at a time of the clip (animation events such as "CloseAnimationComplete").
struct AnimEvent {
  float time = 0;
  std::string name;
};

// Keyframed animation of a node subtree, played by an Animator state.
struct AnimationClip {
  std::string name;
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;

  // Length: the last key or event.
  float Length() const;
  // Builder: adds a track and returns it for keys.
  AnimTrack& Track(std::string path, AnimProperty property) {
    tracks.push_back({std::move(path), property, {}});
    return tracks.back();
  }
  AnimationClip& Event(float time, std::string eventName) {
    events.push_back({time, std::move(eventName)});
    return *this;
  }
};

// Appends a key; chainable: clip.Track("", AnimProperty::LocalScale) << Key(0, {0,0,0}) ...
inline AnimTrack& operator<<(AnimTrack& t, const AnimKey& k) {
  t.keys.push_back(k);
  return t;
}
inline AnimKey Key(float time, Vec3 v, AnimInterp i = AnimInterp::Smooth) { return {time, v, i}; }
inline AnimKey Key(float time, float v, AnimInterp i = AnimInterp::Smooth) { return {time, Vec3(v, 0, 0), i}; }

}  // namespace ff
