/*
 * Sets up slots for new tweens and hands back handles naming them by index and generation. Node
 * tweens are filled by NodeTween and value tweens by CreateValue; both store only the end value,
 * since the start is captured later, when the tween first advances or From is called. A sequence
 * is a slot of its own whose entries list its children by index, while each child's parent points
 * back to it. Children are added before the sequence starts and are then no longer advanced by
 * Update itself.
 */
#include "tween/TweenManager.h"

#include "core/Log.h"
#include "scene/Node.h"
#include "tween/TweenSlots.h"

// TweenManager: the builders: node, value and sequence tweens, and what sequences are given.
namespace ff {
using namespace tween_slots;

// `value` points at n consecutive floats, at most four since Hot::to holds no more. They are
// copied, so callers may pass the address of a parameter. Path passes null with n = 0, which the
// loop never touches.
Tween TweenManager::NodeTween(uint8_t kind, Node* node, const float* value, int n, float duration, uint8_t axis) {
  const uint32_t i = Allocate();
  Hot& h = H(i);
  h.kind = kind;
  // A negative duration becomes 0, and such a tween, unless endless, completes on the first frame
  // it advances.
  h.duration = std::max(0.0f, duration);
  h.components = static_cast<uint8_t>(n);
  h.axis = axis;
  for (int k = 0; k < n; ++k) h.to[k] = value[k];
  M(i).target = Weak<Object>(node);
  h.flags |= kHasTarget;  // a null node makes a tween that stops at once
  return Tween(this, i, M(i).generation);
}

Tween TweenManager::Move(Node* node, Vec3 to, float duration) { return NodeTween(kPosition, node, &to.x, 3, duration); }
Tween TweenManager::LocalMove(Node* node, Vec3 to, float duration) {
  return NodeTween(kLocalPosition, node, &to.x, 3, duration);
}
// The single float is written to to[0]; the last argument picks the coordinate it drives: 0 for x,
// 1 for y, 2 for z.
Tween TweenManager::MoveX(Node* node, float to, float duration) { return NodeTween(kPositionAxis, node, &to, 1, duration, 0); }
Tween TweenManager::MoveY(Node* node, float to, float duration) { return NodeTween(kPositionAxis, node, &to, 1, duration, 1); }
Tween TweenManager::MoveZ(Node* node, float to, float duration) { return NodeTween(kPositionAxis, node, &to, 1, duration, 2); }
Tween TweenManager::LocalMoveX(Node* node, float to, float duration) {
  return NodeTween(kLocalPositionAxis, node, &to, 1, duration, 0);
}
Tween TweenManager::LocalMoveY(Node* node, float to, float duration) {
  return NodeTween(kLocalPositionAxis, node, &to, 1, duration, 1);
}
Tween TweenManager::LocalMoveZ(Node* node, float to, float duration) {
  return NodeTween(kLocalPositionAxis, node, &to, 1, duration, 2);
}
Tween TweenManager::Rotate(Node* node, Vec3 toEuler, float duration, RotateMode mode) {
  // The mode itself is not stored: it only selects the kind, and every mode but Fast gets the
  // Euler one.
  return NodeTween(mode == RotateMode::Fast ? kRotation : kRotationEuler, node, &toEuler.x, 3, duration);
}
Tween TweenManager::LocalRotate(Node* node, Vec3 toEuler, float duration, RotateMode mode) {
  return NodeTween(mode == RotateMode::Fast ? kLocalRotation : kLocalRotationEuler, node, &toEuler.x, 3, duration);
}
Tween TweenManager::Scale(Node* node, Vec3 to, float duration) { return NodeTween(kScale, node, &to.x, 3, duration); }
Tween TweenManager::Scale(Node* node, float to, float duration) { return Scale(node, Vec3(to), duration); }

namespace {
// A punch uses three components, so the fourth place of each array is free for its settings.
// Vibrato 0 with elasticity 1.5 is stored as 1 and 1.
void SetPunch(float* from, float* to, int vibrato, float elasticity) {
  from[3] = static_cast<float>(std::max(1, vibrato));
  to[3] = std::clamp(elasticity, 0.0f, 1.0f);
}
}  // namespace

Tween TweenManager::PunchScale(Node* node, Vec3 punch, float duration, int vibrato, float elasticity) {
  Tween t = NodeTween(kPunchScale, node, &punch.x, 3, duration);
  SetPunch(H(t.index_).from, H(t.index_).to, vibrato, elasticity);
  return t;
}
Tween TweenManager::PunchPosition(Node* node, Vec3 punch, float duration, int vibrato, float elasticity) {
  Tween t = NodeTween(kPunchPosition, node, &punch.x, 3, duration);
  SetPunch(H(t.index_).from, H(t.index_).to, vibrato, elasticity);
  return t;
}
Tween TweenManager::PunchRotation(Node* node, Vec3 punchEuler, float duration, int vibrato, float elasticity) {
  Tween t = NodeTween(kPunchRotation, node, &punchEuler.x, 3, duration);
  SetPunch(H(t.index_).from, H(t.index_).to, vibrato, elasticity);
  return t;
}

Tween TweenManager::Path(Node* node, std::span<const BezierSegment> segments, float duration) {
  Tween t = NodeTween(kPath, node, nullptr, 0, duration);
  Cold& c = C(t.index_);
  c.path.clear();
  // Point 0 holds the place of the start position, which is not read here. Each segment adds three
  // points, so two segments make 1 + 2 * 3 = 7.
  c.path.push_back(Vec3(0));
  for (const BezierSegment& s : segments) {
    c.path.push_back(s.control1);
    c.path.push_back(s.control2);
    c.path.push_back(s.end);
  }
  return t;
}
Tween TweenManager::LocalPath(Node* node, std::span<const BezierSegment> segments, float duration) {
  Tween t = Path(node, segments, duration);
  // Path stores the points as given and reads nothing from the node, so changing the kind
  // afterwards is enough.
  H(t.index_).kind = kLocalPath;
  return t;
}

Tween TweenManager::CreateValue(int components, const float* end, float duration, Object* target, ValueGetter&& getter,
                                ValueSetter&& setter, ValueRun run) {
  const uint32_t i = Allocate();
  Hot& h = H(i);
  h.kind = kValue;
  h.duration = std::max(0.0f, duration);
  h.components = static_cast<uint8_t>(components);
  for (int k = 0; k < components; ++k) h.to[k] = end[k];
  // Without a target the flag stays off and TargetGone is false, so the tween runs on; NodeTween
  // sets the flag even for null.
  if (target) {
    M(i).target = Weak<Object>(target);
    h.flags |= kHasTarget;
  }
  C(i).getter = std::move(getter);
  // `run` must be the instance built for this setter's type: RunShaped plays only setters that
  // hold its own D.
  C(i).run = run;
  S(i) = std::move(setter);
  return Tween(this, i, M(i).generation);
}

// The return type is qualified because inside the class plain Sequence names this method.
ff::Sequence TweenManager::Sequence() {
  const uint32_t i = Allocate();
  Hot& h = H(i);
  h.kind = kSequence;
  // Slots default to OutQuad, which would bend the timing of the whole sequence.
  h.ease = Ease::Linear;
  return ff::Sequence(this, i, M(i).generation);
}

void TweenManager::AddToSequence(uint32_t seq, int op, float at, const TweenRef& tween) {
  Hot& s = H(seq);
  if (s.flags & kStarted) {
    Log::Warning("tween: cannot add to a sequence that has started");
    return;
  }
  Hot* t = Resolve(tween);
  if (!t || tween.index_ == seq || (t->flags & (kStarted | kNested))) {
    Log::Warning("tween: only a new tween that is in no sequence can be added to a sequence");
    return;
  }
  // Climbs from `seq` to its outermost parent. If A holds B, adding A to B visits B, then A, and
  // stops there.
  for (uint32_t p = seq; p != kNone; p = C(p).parent)
    if (p == tween.index_) return;  // would nest a sequence inside itself
  // Makes Update skip the tween, and a second attempt to add it fail.
  t->flags |= kNested;
  C(tween.index_).parent = seq;
  C(seq).entries.push_back(Entry{static_cast<uint8_t>(op), kIdle, tween.index_, at, 0, 0});
  sweepPending_ = true;  // drop the nested tween from the top-level list
}

void TweenManager::AddCallbackToSequence(uint32_t seq, float at, TweenCallback&& callback) {
  if (H(seq).flags & kStarted) {
    Log::Warning("tween: cannot add to a sequence that has started");
    return;
  }
  // The callback becomes a nested child with no duration, kept as that child's onComplete.
  // Allocating after the check means a refused call takes no slot.
  const uint32_t i = Allocate();
  Hot& h = H(i);
  h.kind = kCallback;
  h.flags |= kNested;
  C(i).onComplete = std::move(callback);
  C(i).parent = seq;
  // A negative time means "at the end": -1 gives kCallbackAppend, 0.5 gives kCallbackAt.
  C(seq).entries.push_back(Entry{at < 0 ? kCallbackAppend : kCallbackAt, kIdle, i, at, 0, 0});
}

}  // namespace ff
