/*
 * Flies a collected key into the slot picked by the stored key count, then pulses and fades the
 * whole row, all in one sequence whose end destroys the flying key and reports back.
 */
#include "ui/game/GamePageKeys.h"

#include "core/Object.h"
#include "model/UserDataModel.h"
#include "presentation/GameAudioManager.h"
#include "scene/Node.h"
#include "tween/TweenManager.h"
#include "ui/game/GamePageKey.h"

void GamePageKeys::Init() {
  for (GamePageKey* k : keyList) k->Init();
}

void GamePageKeys::ReflashKey() {
  for (GamePageKey* k : keyList) k->Reflash();
}

void GamePageKeys::FlyObtainedKey(ff::Vec3 oriposition, std::function<void()> callBack) {
  const int32_t count = UserDataModel::Instance().KeyCount();
  // The count must not yet include this key: with 1 stored, keyList[1], the second slot, is the
  // target. Otherwise the caller is answered at once and not left waiting.
  if (count < 0 || count > 2 || static_cast<size_t>(count) >= keyList.size() || !keyFlyTemplate) {
    if (callBack) callBack();
    return;
  }
  GamePageKey* target = keyList[static_cast<size_t>(count)];
  ff::Node* flying = keyFlyTemplate(NodePtr());
  flying->SetLocalScale(ff::Vec3(1.2f));
  flying->SetPosition(oriposition);

  auto& tweens = ff::Tweens();
  ff::Sequence seq = tweens.Sequence();
  seq.Append(tweens.Move(flying, target->GetNode().Position(), 0.5f));
  // The flying key is only shrunk out of sight here; OnComplete destroys it.
  seq.AppendCallback([fly = ff::Weak<ff::Node>(flying), target = ff::Weak<GamePageKey>(target)] {
    if (ff::Node* f = fly.Get()) f->SetLocalScale(ff::Vec3(0));
    if (GamePageKey* t = target.Get()) t->ReflashFlyKey();
  });
  seq.AppendInterval(0.05f);
  // Joined so that the slots pulse together, not in turn. Each call also shows its slot whole
  // right now, before the flight.
  for (GamePageKey* k : keyList) seq.Join(k->PlayFadeOneTwoZero());
  seq.SetTarget(this);
  // The callback outlives the flying key; it is held by the sequence only.
  auto done = std::make_shared<std::function<void()>>(std::move(callBack));
  seq.OnComplete([fly = ff::Weak<ff::Node>(flying), done] {
    if (ff::Node* f = fly.Get()) ff::Node::Destroy(f);
    if (*done) (*done)();
  });
  if (GameAudioManager* audio = GameAudioManager::Instance()) audio->FlyKey();
}
