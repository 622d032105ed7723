/*
 * Forwards calls on a handle to its manager, passing the handle itself so that the manager can
 * find the slot. The handle holds no tween state, only manager, index and generation. A
 * default-constructed handle has no manager: its queries then give false or 0 and its other calls
 * do nothing.
 */
#include "tween/TweenRef.h"

#include <algorithm>

#include "core/Object.h"
#include "tween/TweenManager.h"

namespace ff {

// The manager's slot layout is private to its sources (TweenSlots.h); handles reach it through
// the manager, which befriends this class.
bool TweenRef::IsActive() const { return manager_ && manager_->Resolve(*this); }

bool TweenRef::IsPlaying() const { return manager_ && manager_->HandlePlaying(*this); }

void TweenRef::Kill(bool complete) {
  if (manager_) manager_->HandleKill(*this, complete);
}

float TweenRef::Duration(bool includeLoops) const { return manager_ ? manager_->HandleDuration(*this, includeLoops) : 0; }
float TweenRef::Delay() const { return manager_ ? manager_->HandleDelay(*this) : 0; }
float TweenRef::Elapsed() const { return manager_ ? manager_->HandleElapsed(*this) : 0; }

// The setters can be const because they ask the manager to change the tween and leave the handle
// as it is; a copy of the handle reaches the same tween.
void TweenRef::DoSetDelay(float seconds) const {
  if (manager_) manager_->HandleSetDelay(*this, seconds);
}
void TweenRef::DoSetEase(Ease ease) const {
  if (manager_) manager_->HandleSetEase(*this, ease);
}
void TweenRef::DoSetLoops(int loops, LoopType type) const {
  if (manager_) manager_->HandleSetLoops(*this, loops, type);
}
void TweenRef::DoSetId(std::string_view id) const {
  if (manager_) manager_->HandleSetId(*this, id);
}
void TweenRef::DoSetTarget(Object* target) const {
  if (manager_) manager_->HandleSetTarget(*this, target);
}
void TweenRef::DoSetRelative(bool relative) const {
  if (manager_) manager_->HandleSetFlag(*this, TweenManager::HandleFlag::Relative, relative);
}
void TweenRef::DoFrom() const {
  if (manager_) manager_->HandleFrom(*this);
}
void TweenRef::DoSetUpdate(bool unscaled) const {
  if (manager_) manager_->HandleSetFlag(*this, TweenManager::HandleFlag::Unscaled, unscaled);
}
// The kind crosses as its number (Complete 0, Update 1, Start 2), so reordering CallbackKind
// changes what the manager receives.
void TweenRef::DoSetCallback(CallbackKind kind, TweenCallback&& callback) const {
  if (manager_) manager_->HandleSetCallback(*this, static_cast<int>(kind), std::move(callback));
}

}  // namespace ff
