#include "scenes/GameScene.h"

#include "presentation/food/FoodModelFactory.h"
#include "core/Log.h"
#include "model/ApplicationModel.h"
#include "presentation/CameraAutoFix.h"
#include "render/Camera.h"
#include "ui/Canvas.h"
#include "ui/UiTheme.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "services/ads/BriskADManager.h"
#include "services/analytics/ABTestUtils.h"
#include "services/analytics/StatisticsController.h"

namespace {
constexpr float kCameraDistance = 10;
constexpr float kFieldOfView = 40;
}  // namespace

void GameScene::AddServices(ff::Scene& scene) {
  // The analytics wrapper first: the ad facade's start-up logs through it.
  scene.CreateNode("StatisticsController")->AddComponent<StatisticsController>();
  scene.CreateNode("BriskADManager")->AddComponent<BriskADManager>();
  if (!ABTestUtils::InstanceOrNull()) scene.CreateNode("ABTestUtils")->AddComponent<ABTestUtils>();
}

void GameScene::Build(ff::Scene& scene) {
  AddServices(scene);
  // Every piece's mesh is made now, while the loading screen hands over, so the first
  // level and the food pages never stall on a model.
  FoodModelFactory::Prewarm(ApplicationModel::foodList);

  // The board camera: in front of the board (stacks grow towards it, along -z), looking
  // along +z; the UI layer is drawn by the pages' own camera.
  ff::Node* cameraNode = scene.CreateNode("Main Camera");
  cameraNode->SetPosition({0, 0, -kCameraDistance});
  auto* camera = cameraNode->AddComponent<ff::Camera>();
  camera->SetFieldOfView(kFieldOfView);
  camera->SetBackgroundColor(ff::UiTheme::kCream);
  camera->SetCullingMask(~(1u << ApplicationModel::UI_LAYER));
  camera->SetMain();
  cameraNode->AddComponent<CameraAutoFix>();

  // The screens' canvas, drawn over the board by a camera of its own.
  ff::Node* canvasNode = scene.CreateNode("Canvas");
  canvasNode->SetLayer(ApplicationModel::UI_LAYER);
  auto* canvas = canvasNode->AddComponent<ff::Canvas>();
  auto* uiCamera = scene.CreateNode("UI Camera")->AddComponent<ff::Camera>();
  uiCamera->SetDepth(1);
  canvas->UseUiCamera(*uiCamera);
  camera->SetMain();  // picking stays with the board camera

  scene.CreateNode("GameRoot");
  ff::Log::Info("GAME scene active");
}
