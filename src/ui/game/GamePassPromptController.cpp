/*
 * Drives the tap-to-eat prompt over a finished stack. Init shows the parts and resets clipStep,
 * each accepted tap raises clipStep and passes it to GameManager::ClipFood, and the game start
 * event hides everything again. clipStep ties the parts together: it limits the taps to three,
 * ends the finger routine after the first and removes the text at the last.
 */
#include "ui/game/GamePassPromptController.h"

#include "game/GameManager.h"
#include "model/GameEventManager.h"
#include "platform/App.h"
#include "scene/Node.h"
#include "tween/TweenManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/UiTweens.h"

namespace {
constexpr float kFingerSeconds = 0.5f;
}

void GamePassPromptController::Awake() {
  // The HUD shows the prompt (Init) once the finished stack is presented; the next
  // level's start takes it away.
  GameEventManager::OnGameStartEvent.Subscribe(GameStartEvent::Of(this, &GamePassPromptController::OnGameStart));
}

void GamePassPromptController::Start() {
  if (passGameButton)
    if (auto* b = passGameButton->GetComponent<ff::Button>()) b->OnClick().AddListener([this] { OnPassGameBtnClick(); });
}

void GamePassPromptController::OnDestroy() {
  GameEventManager::OnGameStartEvent.Unsubscribe(GameStartEvent::Of(this, &GamePassPromptController::OnGameStart));
}

void GamePassPromptController::Init() {
  if (passGameButton) passGameButton->SetActive(true);
  // Reset before the finger routine starts, which would otherwise end at once on the count of the
  // last level.
  clipStep = 0;
  if (gameNom) {
    gameNom->GetNode().SetActive(true);
    SetNomAlpha(0);
  }
  if (tapEat) {
    tapEat->GetNode().SetActive(true);
    PlayTapEat();
  }
  const GameManager* gm = GameManager::Instance();
  // Levels up to 5 get the finger; later ones, or a missing GameManager, hide both poses.
  if (gm && gm->LvId() <= 5) {
    // Two routines would switch the same two nodes against each other.
    StopRoutine(fingerRoutine);
    fingerRoutine = StartRoutine(PlayFingerSwitch());
  } else {
    if (fingerUp) fingerUp->SetActive(false);
    if (fingerDown) fingerDown->SetActive(false);
  }
}

void GamePassPromptController::Hide() {
  StopRoutine(fingerRoutine);
  for (ff::Node* n : {passGameButton, fingerUp, fingerDown})
    if (n) n->SetActive(false);
  if (tapEat) {
    // The scale tweens run on the node and the fades on the component, so both targets have to be
    // killed.
    ff::Tweens().KillTarget(&tapEat->GetNode());
    ff::Tweens().KillTarget(tapEat);
    tapEat->GetNode().SetActive(false);
  }
  if (gameNom) {
    ff::Tweens().KillTarget(&gameNom->GetNode());
    ff::Tweens().KillTarget(gameNom);
    gameNom->GetNode().SetActive(false);
  }
}

void GamePassPromptController::PlayTapEat() {
  ff::Node* node = &tapEat->GetNode();
  ff::Tweens().KillTarget(node);
  ff::Tweens().KillTarget(tapEat);
  node->SetLocalScale(ff::Vec3(0.6f));
  tapEat->SetAlpha(0);
  // Grows from 0.6 to full size first; the endless swing between 1 and 1.1 starts only when that
  // is done.
  ff::Tweens().Scale(node, 1.0f, 0.5f).OnComplete([node] {
    ff::Tweens().Scale(node, 1.1f, 0.5f).SetLoops(-1, ff::LoopType::Yoyo);
  });
  ff::UiTweens::Fade(tapEat, 1, 0.5f);
}

ff::Routine GamePassPromptController::PlayFingerSwitch() {
  for (;;) {
    // Looked at once per round of two poses, so after the first tap the finger can stay for up to
    // a second.
    if (clipStep > 0) {
      if (fingerUp) fingerUp->SetActive(false);
      if (fingerDown) fingerDown->SetActive(false);
      co_return;
    }
    if (fingerUp) fingerUp->SetActive(true);
    if (fingerDown) fingerDown->SetActive(false);
    co_await ff::WaitSeconds{kFingerSeconds};
    if (fingerUp) fingerUp->SetActive(false);
    if (fingerDown) fingerDown->SetActive(true);
    co_await ff::WaitSeconds{kFingerSeconds};
  }
}

void GamePassPromptController::OnPassGameBtnClick() {
  // The third tap arrives with 2 and makes it 3; a fourth stops here, with no bite and no picture.
  if (clipStep > 2) return;
  ++clipStep;
  if (GameManager* gm = GameManager::Instance()) gm->ClipFood(clipStep);
  if (clipStep > 2 && passGameButton && passGameButton->ActiveSelf() && tapEat) {
    ff::Tweens().KillTarget(&tapEat->GetNode());
    ff::Tweens().KillTarget(tapEat);
    tapEat->GetNode().SetActive(false);
  }
  if (!gameNom) return;
  ff::Node* nom = &gameNom->GetNode();
  // A quick tap can come while the last picture is still fading; its tweens would pull the new one
  // back to invisible.
  ff::Tweens().KillTarget(nom);
  ff::Tweens().KillTarget(gameNom);
  ff::Random& random = ff::App::Current().GetRandom();
  const float x = static_cast<float>(random.Range(-200, 200));
  const float y = static_cast<float>(random.Range(-100, 400));
  nom->SetLocalPosition({x, y, 0});
  nom->SetLocalEulerAngles({0, 0, static_cast<float>(random.Range(-30, 30))});
  nom->SetLocalScale(ff::Vec3(0.3f));
  // The pop grows from 0.3 to 0.7 in 0.1 seconds, shrinks back in another 0.1, then fades for one
  // second.
  ff::Tweens().Scale(nom, 0.7f, 0.1f);
  // Goes through SetNomAlpha so that the word follows the picture, and names gameNom as the target
  // so that KillTarget finds this tween.
  ff::Tweens().To([this] { return gameNom->Alpha(); }, [this](float a) { SetNomAlpha(a); }, 1.0f, 0.1f, gameNom);
  ff::Tweens().Scale(nom, 0.3f, 0.1f).SetDelay(0.1f).OnComplete([this] {
    ff::Tweens().To([this] { return gameNom->Alpha(); }, [this](float a) { SetNomAlpha(a); }, 0.0f, 1.0f, gameNom);
  });
}

void GamePassPromptController::SetNomAlpha(float a) {
  gameNom->SetAlpha(a);
  // The word on the picture fades with it.
  if (auto* word = gameNom->GetNode().GetComponentInChildren<ff::Text>(true)) word->SetAlpha(a);
}
