#pragma once
#include <cstdint>

#include "routine/Routine.h"
#include "scene/Component.h"

namespace ff {
class Image;
class Node;
class Text;
}  // namespace ff

// The tap-to-eat prompt over a won level's finished stack: a pulsing text, on the first
// levels a finger switching between two poses, and a full-screen button whose first
// three taps each take a bite (GameManager::ClipFood); each tap pops a nom picture at a
// random spot.
class GamePassPromptController : public ff::Component {
 public:
  ff::Text* tapEat = nullptr;
  ff::Image* gameNom = nullptr;
  ff::Node* fingerUp = nullptr;
  ff::Node* fingerDown = nullptr;
  ff::Node* passGameButton = nullptr;
  int32_t clipStep = 0;

  // Shows the prompt; called when the finished stack has been presented.
  void Init();
  void PlayTapEat();
  ff::Routine PlayFingerSwitch();
  void OnPassGameBtnClick();
  // Hides every part (a new level starts).
  void Hide();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnGameStart(int32_t) { Hide(); }
  void SetNomAlpha(float a);

  ff::RoutineHandle fingerRoutine;
};
