#include "scenes/GameScene.h"

#include "core/Log.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "services/ads/BriskADManager.h"
#include "services/analytics/ABTestUtils.h"
#include "services/analytics/StatisticsController.h"

void GameScene::AddServices(ff::Scene& scene) {
  // The analytics wrapper first: the ad facade's start-up logs through it.
  scene.CreateNode("StatisticsController")->AddComponent<StatisticsController>();
  scene.CreateNode("BriskADManager")->AddComponent<BriskADManager>();
  if (!ABTestUtils::InstanceOrNull()) scene.CreateNode("ABTestUtils")->AddComponent<ABTestUtils>();
}

void GameScene::Build(ff::Scene& scene) {
  AddServices(scene);
  scene.CreateNode("GameRoot");
  ff::Log::Info("GAME scene active");
}
