/*
 * Paints one key slot and builds its pulse: the picture sets the background's gradient and
 * outline, while the fade works on the image colours.
 */
#include "ui/game/GamePageKey.h"

#include "model/UserDataModel.h"
#include "scene/Node.h"
#include "tween/TweenManager.h"
#include "ui/Image.h"
#include "ui/UiTweens.h"

void GamePageKey::ShowPicture(const SlotPicture& p, bool withKey) {
  if (keyBg) {
    keyBg->SetGradient(p.top, p.bottom);
    keyBg->SetOutline(p.outline, 6);
  }
  if (key) key->SetEnabled(withKey);
}

void GamePageKey::Reflash() {
  // With one key held, slot 1 is filled (1 < 1 is false) and slot 2 is empty.
  if (UserDataModel::Instance().KeyCount() < keyIndex) ShowPicture(keySpriteBgUnObtain, false);
  else ShowPicture(keySpriteBgObtain, true);
}

void GamePageKey::ReflashFlyKey() { ShowPicture(keySpriteBgObtain, true); }

ff::Sequence GamePageKey::PlayFadeOneTwoZero() {
  auto& tweens = ff::Tweens();
  // Stops tweens left from an earlier flight, which would otherwise fight the reset to full colour
  // and scale 1.2.
  if (keyBg) {
    tweens.KillTarget(keyBg);
    tweens.KillTarget(keyBg->NodePtr());
    keyBg->SetColor({1, 1, 1, 1});
    keyBg->GetNode().SetLocalScale(ff::Vec3(1.2f));
  }
  if (key) {
    tweens.KillTarget(key);
    key->SetColor({1, 1, 1, 1});
  }
  ff::Sequence seq = tweens.Sequence();
  // Without a background the caller still gets a sequence it can join, just an empty one.
  if (!keyBg) return seq;
  seq.Append(tweens.Scale(keyBg->NodePtr(), 1.4f, 0.2f));
  seq.Append(tweens.Scale(keyBg->NodePtr(), 1.2f, 0.2f));
  seq.Append(ff::UiTweens::Fade(keyBg, 0, 0.3f));
  if (key) seq.Join(ff::UiTweens::Fade(key, 0, 0.3f));
  return seq;
}
