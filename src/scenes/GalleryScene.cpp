/*
 * Builds a scene that shows food models and three props in a grid, then animates it each frame.
 * Build reads the food names, makes one slot per entry, sets up a 3D camera and a canvas with its
 * own camera, and hands both to the component it created. Update turns the slots and switches the
 * looks of the foods. PlaceLabels ties the two cameras together by projecting cell positions into
 * canvas coordinates, so it needs the slots, their labels, the camera and the canvas in place
 * first.
 */
#include "scenes/GalleryScene.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "presentation/food/FoodModelFactory.h"
#include "core/Log.h"
#include "platform/App.h"
#include "render/Camera.h"
#include "presentation/food/FoodModel.h"
#include "scene/Node.h"
#include "scene/Resources.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {

constexpr float kTilt = -32;  // degrees about x, so the thickness shows under the top face

// Missing text gives an empty list silently, while malformed JSON or a value of the wrong type is
// logged first. Either way the gallery still opens with its three props.
std::vector<std::string> FoodNames() {
  const auto text = ff::Resources::LoadText("GameData/Food");
  if (!text) return {};
  try {
    return nlohmann::json::parse(*text).get<std::vector<std::string>>();
  } catch (const std::exception& e) {
    ff::Log::Error("Gallery: GameData/Food is not a list of names: {}", e.what());
    return {};
  }
}

}  // namespace

void GalleryScene::Register(ff::SceneManager& scenes) { scenes.Register(kName, &GalleryScene::Build); }

void GalleryScene::Build(ff::Scene& scene) {
  FoodModelFactory::Register();
  ff::Node* root = scene.CreateNode("Gallery");
  auto* gallery = root->AddComponent<GalleryScene>();

  struct Entry {
    std::string name, path;
    bool food;
    float scale;
  };
  std::vector<Entry> entries;
  for (const std::string& name : FoodNames()) entries.push_back({name, "Prefabs/Cubes/" + name, true, 1});
  entries.push_back({"Key", "Prefabs/Key", false, 2.2f});
  entries.push_back({"NewFoodLabel", "Prefabs/NewFoodLabel", false, 2.0f});
  entries.push_back({"Plate", "Prefabs/Plate", false, 0.62f});

  // Rounds up so a partly filled last row counts: 12 entries give (12 + 4) / 5 = 3 rows.
  const int rows = (static_cast<int>(entries.size()) + kColumns - 1) / kColumns;
  const float width = kColumns * kCellSize, height = rows * kCellSize;
  for (size_t i = 0; i < entries.size(); ++i) {
    const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
    ff::Node* cell = root->CreateChild("Cell " + entries[i].name);
    // Models sit a little above the cell centre to leave room for the name.
    cell->SetLocalPosition({(col + 0.5f) * kCellSize - 0.5f * width,
                            0.5f * height - (row + 0.5f) * kCellSize + 0.08f, 0});
    cell->SetLocalEulerAngles({kTilt, 0, 0});
    cell->SetLocalScale(ff::Vec3(entries[i].scale * 0.92f));
    // The spin has its own node under the tilted cell, so turning about z leaves the tilt
    // unchanged.
    ff::Node* turn = cell->CreateChild("Turn");
    turn->SetLocalEulerAngles({0, 0, 17.0f * i});
    Slot slot;
    slot.name = entries[i].name;
    slot.turn = turn;
    slot.food = entries[i].food;
    // If no model comes back, the slot stays with an empty model list and still gets its label.
    if (ff::Node* model = ff::Resources::Instantiate(entries[i].path, turn))
      model->GetComponentsInChildren(slot.models, true);
    gallery->slots_.push_back(std::move(slot));
  }

  // A camera straight in front of the grid, far enough for the whole grid in portrait.
  ff::Node* camNode = scene.CreateNode("GalleryCamera");
  auto* cam = camNode->AddComponent<ff::Camera>();
  cam->SetFieldOfView(30);
  const float aspect = cam->Aspect() > 0 ? cam->Aspect() : 9.0f / 16.0f;
  const float halfFov = 0.5f * cam->FieldOfView() * ff::kDeg2Rad;
  // Half extents plus a margin; the width is divided by the aspect to compare it with the height.
  // Three rows at 9:16 give fitH = 2.1 and fitW = 3.2 / 0.5625, about 5.7, so the width sets the
  // distance.
  const float fitH = 0.5f * height + 0.3f, fitW = (0.5f * width + 0.2f) / aspect;
  camNode->SetPosition({0, 0, -std::max(fitH, fitW) / std::tan(halfFov) - 0.5f});
  cam->SetClipPlanes(0.3f, 100);
  cam->SetCullingMask(~(1u << ff::Canvas::kUiLayer));
  cam->SetClearFlags(ff::CameraClear::SolidColor);
  cam->SetBackgroundColor(ff::Color::Hex(0xFDF1DC));
  cam->SetMain();
  gallery->camera_ = cam;

  // Names under the models, placed where the camera shows each cell.
  ff::Node* canvasNode = scene.CreateNode("GalleryCanvas");
  canvasNode->SetLayer(ff::Canvas::kUiLayer);
  auto* canvas = canvasNode->AddComponent<ff::Canvas>();
  ff::Node* uiCamNode = scene.CreateNode("GalleryUiCamera");
  auto* uiCam = uiCamNode->AddComponent<ff::Camera>();
  uiCam->SetDepth(1);
  canvas->UseUiCamera(*uiCam);
  cam->SetMain();  // picking and projections stay with the 3D camera
  gallery->canvasRoot_ = canvasNode;
  for (Slot& slot : gallery->slots_) {
    ff::Node* n = canvasNode->CreateChild("Label " + slot.name);
    n->SetLayer(ff::Canvas::kUiLayer);
    auto* rt = n->AddComponent<ff::RectTransform>();
    rt->SetAnchor({0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({210, 40});
    auto* text = n->AddComponent<ff::Text>();
    text->SetText(slot.name);
    text->SetFontSize(26);
    text->SetAlignment(ff::TextAnchor::MiddleCenter);
    text->SetColor(ff::Color::Hex(0x6B3F24));
    slot.label = text;
  }
  gallery->PlaceLabels();
}

// Cells and camera stay put after Build, so labels move only when the pixel size changes. Both
// sizes start at 0, which lets the first call through.
void GalleryScene::PlaceLabels() {
  if (!camera_ || !canvasRoot_) return;
  const int w = camera_->PixelWidth(), h = camera_->PixelHeight();
  if (w == labelScreenW_ && h == labelScreenH_) return;
  labelScreenW_ = w;
  labelScreenH_ = h;
  auto* canvas = canvasRoot_->GetComponent<ff::Canvas>();
  canvas->FitToScreen();
  const float scale = canvas->ScaleFactor();
  for (Slot& slot : slots_) {
    ff::Node* cell = slot.turn->Parent();
    // The offset is added in world space, so neither tilt nor spin shifts the name.
    const ff::Vec3 below = cell->Position() + ff::Vec3(0, -0.5f * kCellSize + 0.06f, 0);
    const ff::Vec3 screen = camera_->WorldToScreenPoint(below);
    // Dividing by the canvas scale turns screen pixels into canvas units, measured from the
    // labels' zero anchor.
    ff::RectTransform::Of(&slot.label->GetNode())->SetAnchoredPosition({screen.x / scale, screen.y / scale});
  }
}

void GalleryScene::Update() {
  const float dt = ff::App::Current().GetClock().DeltaTime();
  time_ += dt;
  for (Slot& slot : slots_) {
    ff::Vec3 e = slot.turn->LocalEulerAngles();
    e.z += kTurnDegreesPerSecond * dt;
    slot.turn->SetLocalEulerAngles(e);
  }
  // At 5 s, 5 / 1.6 floors to 3, locked; at 7 s it floors to 4, which wraps to 0, whole.
  const int look = static_cast<int>(std::floor(time_ / kLookSeconds)) % 4;
  // Models are touched only when the look changes.
  if (look != look_) {
    look_ = look;
    for (Slot& slot : slots_) {
      if (!slot.food) continue;
      for (ff::FoodModel* m : slot.models) {
        // Looks 0 and 3 both use the whole variant; only the lock tells them apart.
        m->SetVariant(look == 1 ? ff::FoodVariant::OneBite : look == 2 ? ff::FoodVariant::TwoBites
                                                                          : ff::FoodVariant::Whole);
        m->SetLocked(look == 3);
      }
    }
  }
  PlaceLabels();
}
