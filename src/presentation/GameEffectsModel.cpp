/*
 * Builds three hidden particle nodes and shows one at a given point on request. Each effect has
 * its own routine handle, so different effects can overlap while a repeat of the same one restarts
 * it.
 */
#include "presentation/GameEffectsModel.h"

#include "fx/ParticleSystem.h"
#include "scene/Node.h"

void GameEffectsModel::CreateEffects() {
  auto make = [this](const char* name, ff::ParticleSettings settings) {
    ff::Node* n = GetNode().CreateChild(name);
    // Hidden before the particle system is added, because activation is what starts a burst.
    n->SetActive(false);
    n->AddComponent<ff::ParticleSystem>(settings)->AttachRenderer();
    return n;
  };
  effectFlipFood = make("effectFlipFood", ff::ParticleSystem::PresetPuff());
  effectFlipBonus = make("effectFlipBonus", ff::ParticleSystem::PresetSparkle());
  effectEatFood = make("effectEatFood", ff::ParticleSystem::PresetCrumbs());
}

void GameEffectsModel::PlayEffectFlipFood(ff::Vec3 position) {
  Play(effectFlipFood, playEffectFlipFoodRoutine, position);
}
void GameEffectsModel::PlayEffectFlipBonus(ff::Vec3 position) {
  Play(effectFlipBonus, playEffectFlipBonusRoutine, position);
}
void GameEffectsModel::PlayEffectEatFood(ff::Vec3 position) { Play(effectEatFood, playEffectEatFoodRoutine, position); }

void GameEffectsModel::Play(ff::Node* effect, ff::RoutineHandle& handle, ff::Vec3 position) {
  if (!effect) return;
  // The earlier routine would otherwise still hide the node on its own schedule: replayed after
  // 0.6 s, the effect would vanish 0.4 s later. Deactivating first lets Show activate it afresh.
  if (handle) {
    StopRoutine(handle);
    effect->SetActive(false);
  }
  effect->SetPosition(position);
  handle = StartRoutine(Show(effect));
}

ff::Routine GameEffectsModel::Show(ff::Node* effect) {
  effect->SetActive(true);  // the burst plays when its node becomes active
  co_await ff::WaitSeconds{kShowSeconds};
  effect->SetActive(false);
}
