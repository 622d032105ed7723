#include "scenes/GameScene.h"

#include "scenes/GameSceneMenus.h"
#include "scenes/GameScenePages.h"
#include "scenes/GameSceneUi.h"

#include "board/GameCameraRoot.h"
#include "board/PlateController.h"
#include "core/Log.h"
#include "game/GameManager.h"
#include "model/ApplicationModel.h"
#include "platform/App.h"
#include "presentation/CameraAutoFix.h"
#include "presentation/GameAudioManager.h"
#include "presentation/GameEffectsModel.h"
#include "presentation/LocalText.h"
#include "presentation/UiElement.h"
#include "presentation/food/FoodModelFactory.h"
#include "presentation/icons/Icons.h"
#include "render/Camera.h"
#include "scene/Node.h"
#include "scene/Resources.h"
#include "scene/Scene.h"
#include "services/ads/BriskADManager.h"
#include "services/analytics/ABTestUtils.h"
#include "services/analytics/StatisticsController.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiTheme.h"
#include "ui/game/GamePage.h"
#include "ui/game/GamePassPromptController.h"

namespace {
// The board camera sees the design width at 60° (the field of view screen fitting
// assumes); narrower screens widen it from there.
constexpr float kFieldOfView = 60;
// Camera spots, one for four-column boards and one for narrower ones. Both are as close
// as a board of six rows (the catalogue's tallest, in either kind) may come and still fit
// between the top bar and the bottom buttons, which leaves a four-column board room to
// spare across; they stand a little below the board's centre, which puts it in the middle
// of the free band between the two.
constexpr ff::Vec3 kCameraFourCol{0, -0.6f, -8.75f};
constexpr ff::Vec3 kCameraThreeCol{0, -0.6f, -8.75f};
// The plate waits behind the board's plane; the finished stack settles on it at this
// height.
constexpr ff::Vec3 kPlateHome{0, -0.1f, 0.2f};

constexpr uint32_t Without(uint32_t mask, int layer) { return mask & ~(1u << layer); }

// The tap-to-eat prompt, over everything else on the canvas (layout in canvas units).
GamePassPromptController* BuildPassPrompt(ff::Node* canvas) {
  using ff::UiTheme;
  ff::Node* root = canvas->CreateChild("GamePassPrompt");
  root->AddComponent<ff::RectTransform>()->Stretch();

  ff::Node* button = root->CreateChild("passGameButton");
  button->AddComponent<ff::RectTransform>()->Stretch();
  button->AddComponent<ff::Image>()->SetColor(ff::Color(1, 1, 1, 0));
  button->AddComponent<ff::Button>();
  button->SetActive(false);

  auto* tap = UiElement(root, "tapEat", {0.5f, 0.5f}, {900, 160}, {0, -330})->AddComponent<ff::Text>();
  LocalText::Set(tap, "prompt.tapToEat");
  tap->SetFontSize(UiTheme::kTitleSize);
  tap->SetColor(UiTheme::kTomato);
  tap->SetOutline(UiTheme::kWhite, 8);
  tap->SetShadow(UiTheme::kShadow, {0, -6});
  tap->SetAlignment(ff::TextAnchor::MiddleCenter);
  tap->SetRaycastTarget(false);
  tap->GetNode().SetActive(false);

  ff::Node* nomNode = UiElement(root, "gameNom", {0.5f, 0.5f}, {420, 420});
  auto* nom = nomNode->AddComponent<ff::Image>();
  nom->SetIcon(ff::Icons::Drawer(ff::IconKind::Star));
  nom->SetColor(UiTheme::kMustard);
  nom->SetRaycastTarget(false);
  auto* word = UiElement(nomNode, "word", {0.5f, 0.5f}, {420, 200})->AddComponent<ff::Text>();
  LocalText::Set(word, "prompt.nom");
  // Dark letters in a white rim read on the yellow star and on the board around it.
  word->SetFontSize(120);
  word->SetColor(UiTheme::kChocolate);
  word->SetOutline(UiTheme::kWhite, 10);
  word->SetAlignment(ff::TextAnchor::MiddleCenter);
  word->SetRaycastTarget(false);
  nomNode->SetActive(false);

  auto finger = [&](const char* name, ff::Vec2 at, float tilt) {
    ff::Node* n = UiElement(root, name, {0.5f, 0.5f}, {220, 220}, at);
    auto* img = n->AddComponent<ff::Image>();
    img->SetIcon(ff::Icons::Drawer(ff::IconKind::PointingHand));
    img->SetRaycastTarget(false);
    n->SetLocalEulerAngles({0, 0, tilt});
    n->SetActive(false);
    return n;
  };
  ff::Node* up = finger("fingerUp", {170, -300}, 20);
  ff::Node* down = finger("fingerDown", {150, -330}, 10);

  auto* prompt = root->AddComponent<GamePassPromptController>();
  prompt->tapEat = tap;
  prompt->gameNom = nom;
  prompt->fingerUp = up;
  prompt->fingerDown = down;
  prompt->passGameButton = button;
  return prompt;
}

// The short "ad break" notice before a start-of-level interstitial.
ff::Node* BuildAdBreak(ff::Node* canvas) {
  using ff::UiTheme;
  ff::Node* root = canvas->CreateChild("adBreak");
  root->AddComponent<ff::RectTransform>()->Stretch();
  root->AddComponent<ff::Image>()->SetColor(ff::Color(UiTheme::kBackdrop.r, UiTheme::kBackdrop.g, UiTheme::kBackdrop.b, 0.55f));
  ff::Node* card = UiElement(root, "card", {0.5f, 0.5f}, {640, 220});
  auto* panel = card->AddComponent<ff::Image>();
  panel->SetColor(UiTheme::kCream);
  panel->SetCornerRadius(UiTheme::kCornerRadius);
  panel->SetShadow(UiTheme::kShadow, {0, -10}, 24);
  auto* text = UiElement(card, "text", {0.5f, 0.5f}, {600, 200})->AddComponent<ff::Text>();
  LocalText::Set(text, "prompt.adBreak");
  text->SetFontSize(UiTheme::kTitleSize);
  text->SetColor(UiTheme::kChocolate);
  text->SetAlignment(ff::TextAnchor::MiddleCenter);
  text->SetRaycastTarget(false);
  root->SetActive(false);
  return root;
}
}  // namespace

void GameScene::AddServices(ff::Scene& scene) {
  // The analytics wrapper first: the ad facade's start-up logs through it.
  scene.CreateNode("StatisticsController")->AddComponent<StatisticsController>();
  scene.CreateNode("BriskADManager")->AddComponent<BriskADManager>();
  if (!ABTestUtils::InstanceOrNull()) scene.CreateNode("ABTestUtils")->AddComponent<ABTestUtils>();
}

void GameScene::Build(ff::Scene& scene) {
  AddServices(scene);
  // The loading scene made the run's sound player; a game scene built on its own needs one.
  if (!GameAudioManager::Instance())
    scene.CreateNode("GameAudioManager")->AddComponent<GameAudioManager>()->CreateSources();
  // The level's own pieces build their models as they are placed; every other food's
  // is made on a worker meanwhile, so the hand-over frame does not wait for all of them
  // and the food pages find theirs ready.
  scene.CreateNode("FoodModelPrewarmer")->AddComponent<FoodModelPrewarmer>()->Begin(ApplicationModel::foodList);

  // The board camera: in front of the board (stacks grow towards it, along -z), looking
  // along +z. The screens' layers are drawn by their own cameras.
  ff::Node* rig = scene.CreateNode("GameCameraRoot");
  ff::Node* fourCol = rig->CreateChild("cameraFourCol");
  fourCol->SetLocalPosition(kCameraFourCol);
  ff::Node* threeCol = rig->CreateChild("cameraThreeCol");
  threeCol->SetLocalPosition(kCameraThreeCol);
  ff::Node* cameraNode = rig->CreateChild("Main Camera");
  cameraNode->SetLocalPosition(kCameraFourCol);
  auto* camera = cameraNode->AddComponent<ff::Camera>();
  camera->SetFieldOfView(kFieldOfView);
  camera->SetBackgroundColor(ff::UiTheme::kCream);
  uint32_t mask = 0xffffffffu;
  mask = Without(mask, ApplicationModel::UI_LAYER);
  mask = Without(mask, ApplicationModel::FOOD_PAGE_OBTAIN_FOOD_LAYER);
  mask = Without(mask, ApplicationModel::SURPRISE_GIFT_LAYER);
  camera->SetCullingMask(mask);
  camera->SetMain();
  cameraNode->AddComponent<CameraAutoFix>();
  auto* cameraRoot = rig->AddComponent<GameCameraRoot>();
  cameraRoot->root = rig;
  cameraRoot->_camera = camera;
  cameraRoot->cameraFourCol = fourCol;
  cameraRoot->cameraThreeCol = threeCol;

  // The board, and the plate with its model as a child of its own: the wobble tilts the
  // model while the plate node lifts and spins.
  ff::Node* board = scene.CreateNode("GameRoot");
  ff::Node* plateNode = scene.CreateNode("Plate");
  plateNode->SetPosition(kPlateHome);
  ff::Node* plateMesh = ff::Resources::Instantiate("Prefabs/Plate", plateNode);
  if (plateMesh) plateMesh->SetName("PlateMesh");
  auto* plate = plateNode->AddComponent<PlateController>(plateMesh);
  plateNode->SetActive(false);

  auto* effects = scene.CreateNode("GameEffects")->AddComponent<GameEffectsModel>();
  effects->CreateEffects();

  // The screens' canvas, drawn over the board by a camera of its own.
  ff::Node* canvasNode = scene.CreateNode("Canvas");
  canvasNode->SetLayer(ApplicationModel::UI_LAYER);
  auto* canvas = canvasNode->AddComponent<ff::Canvas>();
  auto* uiCamera = scene.CreateNode("UI Camera")->AddComponent<ff::Camera>();
  uiCamera->SetDepth(1);
  canvas->UseUiCamera(*uiCamera);
  camera->SetMain();  // picking stays with the board camera
  const GameSceneUi::Built ui = GameSceneUi::Build(scene, canvasNode, uiCamera);
  GamePassPromptController* prompt = BuildPassPrompt(canvasNode);
  if (ui.gamePage) ui.gamePage->passPrompt = prompt;
  GameScenePages::Build(scene, canvasNode, ui.pages);
  GameSceneMenus::Build(scene, canvasNode, ui.pages);
  ff::Node* adBreak = BuildAdBreak(canvasNode);

  // The board controller comes last: its first frame lays out the first level with
  // everything above in place.
  auto* gm = scene.CreateNode("GameManager")->AddComponent<GameManager>();
  gm->gameUI.foodRoot = board;
  gm->gameUI.keyTemplate = "Prefabs/Key";
  gm->gameUI.newLabelFoodTemplate = "Prefabs/NewFoodLabel";
  gm->gameUI.gameEffects = effects;
  gm->gameUI.gameSceneCamera = cameraRoot;
  gm->gameUI.plateRoot = plate;
  gm->gameUI.adBreak = adBreak;
  gm->passGamePlateMovePosition = kPlateHome;
  gm->gameLearn = ui.learn;
  ff::Log::Info("GAME scene active");
}
