/*
 * Plays keyframed clips on a node tree and calls listeners as event times go by. Play picks a
 * state and poses the nodes at once; Update then feeds frame time to Advance, which moves the
 * clock, writes the pose through Apply and only then runs FireEvents. Listeners may call back into
 * Play or Stop, so Advance works on a copy of the clip and checks its shared state again after
 * firing.
 */
#include "ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "platform/App.h"
#include "scene/Node.h"
#include "ui/CanvasGroup.h"
#include "ui/Graphic.h"
#include "ui/Image.h"

namespace ff {

void Animator::AddState(const std::string& name, AnimationClip clip) {
  // Advance compares this name with the current state to notice a switch, so it must equal the map
  // key.
  clip.name = name;
  states_[name] = std::move(clip);
}

void Animator::Play(const std::string& state, int, float normalizedTime) {
  auto it = states_.find(state);
  if (it == states_.end()) {
    Log::Warning("animator on {} has no state \"{}\"", NodePtr() ? GetNode().Name() : "?", state);
    return;
  }
  current_ = state;
  time_ = it->second.Length() * std::clamp(normalizedTime, 0.0f, 1.0f);
  playing_ = true;
  fresh_ = true;
  Apply(it->second, time_);
}

float Animator::NormalizedTime() const {
  auto it = states_.find(current_);
  if (it == states_.end()) return 0;
  const float len = it->second.Length();
  // A zero-length clip counts as finished and avoids dividing by zero.
  return len > 0 ? time_ / len : 1.0f;
}

void Animator::OnEnable() {
  if (!playing_ && !defaultState_.empty()) Play(defaultState_);
}

void Animator::Update() {
  App* app = App::CurrentOrNull();
  Advance(app ? app->GetClock().DeltaTime() : 1.0f / 30.0f);
}

void Animator::Advance(float dt) {
  if (!playing_) return;
  auto it = states_.find(current_);
  if (it == states_.end()) return;
  // Copy: a listener may replace the state or add states.
  const AnimationClip clip = it->second;
  const float len = clip.Length();
  float t = time_;
  float remaining = std::max(dt * speed_, 0.0f);
  bool includeFrom = fresh_;
  fresh_ = false;
  // The time check also catches a listener restarting this same state, where the name alone would
  // not differ.
  auto replaced = [&] { return !playing_ || current_ != clip.name || time_ != t; };
  if (clip.loop && len > 0) {
    // With a length of 1, time 0.9 and a step of 0.3, events in (0.9, 1] fire, time returns to 0,
    // and [0, 0.2] follows below. The cap bounds the work for very short clips.
    for (int wraps = 0; t + remaining >= len && wraps < 1000; ++wraps) {
      remaining -= len - t;
      time_ = len;
      Apply(clip, len);
      const float from = t;
      t = len;
      FireEvents(clip, from, len, includeFrom);
      if (replaced()) return;
      t = time_ = 0;
      includeFrom = true;
    }
    const float from = t;
    t = time_ = t + remaining;
    Apply(clip, t);
    FireEvents(clip, from, t, includeFrom);
    return;
  }
  const float from = t;
  t = time_ = std::min(t + remaining, len);
  Apply(clip, t);
  // Cleared before the events fire, so a listener that calls Play leaves the animator playing.
  if (t >= len) playing_ = false;
  FireEvents(clip, from, t, includeFrom);
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom) {
  for (const AnimEvent& e : clip.events) {
    const bool passed = includeFrom ? (e.time >= from && e.time <= to) : (e.time > from && e.time <= to);
    if (!passed) continue;
    auto l = listeners_.find(e.name);
    if (l == listeners_.end()) continue;
    // Copied because a listener may add another for the same event, which could reallocate the
    // vector during the loop.
    const auto fns = l->second;
    for (const auto& f : fns) f();
  }
}

void Animator::Apply(const AnimationClip& clip, float t) {
  for (const AnimTrack& track : clip.tracks) {
    Node* n = track.path.empty() ? NodePtr() : GetNode().Find(track.path);
    if (!n) continue;
    const Vec3 v = track.Sample(t);
    switch (track.property) {
      case AnimProperty::LocalPosition: n->SetLocalPosition(v); break;
      case AnimProperty::LocalScale: n->SetLocalScale(v); break;
      case AnimProperty::LocalEuler: n->SetLocalEulerAngles(v); break;
      case AnimProperty::Active: n->SetActive(v.x > 0.5f); break;
      case AnimProperty::FillAmount:
        if (auto* img = n->GetComponent<Image>()) img->SetFillAmount(v.x);
        break;
      case AnimProperty::Alpha:
        if (auto* g = n->GetComponent<CanvasGroup>()) {
          g->SetAlpha(v.x);
        } else {
          for (auto& c : n->Components())
            if (auto* gr = dynamic_cast<Graphic*>(c.get())) gr->SetAlpha(v.x);
        }
        break;
    }
  }
}

}  // namespace ff
