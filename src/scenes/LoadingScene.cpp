#include "scenes/LoadingScene.h"

#include "app/LoadingController.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scenes/GameScene.h"

void LoadingScene::Build(ff::Scene& scene) {
  GameScene::AddServices(scene);
  scene.CreateNode("LoadingController")->AddComponent<LoadingController>();
}
