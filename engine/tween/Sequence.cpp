/*
 * Forwards each timeline edit to the TweenManager with an operation and a time, keeping no
 * timeline data here. Without a manager an edit does nothing, yet the chainable methods still
 * return the sequence.
 */
#include "tween/Sequence.h"

#include "tween/TweenManager.h"

namespace ff {

Sequence& Sequence::Append(const TweenRef& tween) {
  if (manager_) manager_->HandleAddToSequence(*this, TweenManager::SequenceOp::Append, 0, tween);
  return *this;
}
Sequence& Sequence::Join(const TweenRef& tween) {
  if (manager_) manager_->HandleAddToSequence(*this, TweenManager::SequenceOp::Join, 0, tween);
  return *this;
}
Sequence& Sequence::Insert(float atSeconds, const TweenRef& tween) {
  if (manager_) manager_->HandleAddToSequence(*this, TweenManager::SequenceOp::Insert, atSeconds, tween);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (manager_) manager_->HandleAddToSequence(*this, TweenManager::SequenceOp::Interval, seconds, TweenRef());
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  if (manager_) manager_->HandleAddToSequence(*this, TweenManager::SequenceOp::Prepend, seconds, TweenRef());
  return *this;
}
// AppendCallback passes -1 as the time, while InsertCallback raises negative times to 0, so the
// two stay distinguishable to the manager.
void Sequence::DoAddCallback(float atSeconds, TweenCallback&& callback) {
  if (manager_) manager_->HandleAddCallback(*this, atSeconds, std::move(callback));
}

}  // namespace ff
