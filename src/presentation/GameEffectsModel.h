#pragma once
#include "core/Math.h"
#include "routine/Routine.h"
#include "scene/Component.h"

namespace ff {
class Node;
}

// The board's three particle effects. Each is an inactive node until played: playing
// moves it to the point, shows it for one second and hides it again; playing it again
// while it shows restarts it there.
class GameEffectsModel : public ff::Component {
 public:
  ff::Node* effectFlipFood = nullptr;
  ff::Node* effectFlipBonus = nullptr;
  ff::Node* effectEatFood = nullptr;

  static constexpr float kShowSeconds = 1;

  void PlayEffectFlip(ff::Vec3 position) { PlayEffectFlipFood(position); }
  void PlayEffectFlipFood(ff::Vec3 position);
  void PlayEffectFlipBonus(ff::Vec3 position);
  void PlayEffectEatFood(ff::Vec3 position);

  // Builds the three effect nodes under this component's node.
  void CreateEffects();

 private:
  void Play(ff::Node* effect, ff::RoutineHandle& handle, ff::Vec3 position);
  ff::Routine Show(ff::Node* effect);

  ff::RoutineHandle playEffectFlipFoodRoutine;
  ff::RoutineHandle playEffectFlipBonusRoutine;
  ff::RoutineHandle playEffectEatFoodRoutine;
};
