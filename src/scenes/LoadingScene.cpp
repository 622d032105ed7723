#include "scenes/LoadingScene.h"

#include <algorithm>

#include "core/Object.h"
#include "model/Texts.h"
#include "presentation/DragThresholdUtil.h"
#include "presentation/FpsOverlay.h"
#include "presentation/GameAudioManager.h"
#include "presentation/LocalText.h"
#include "presentation/UiElement.h"
#include "render/Camera.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scenes/LoadingController.h"
#include "ui/Canvas.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiTheme.h"

namespace {
using ff::Color;
using ff::UiTheme;
using ff::Vec2;

// Layout in canvas units (1080 wide, portrait).
constexpr float kBarWidth = 760;
constexpr float kBarHeight = 64;
constexpr float kBarY = -380;  // below the centre
}  // namespace

void LoadingScene::Build(ff::Scene& scene) {
  // Run-long presentation services: both move themselves into the scene that survives loads.
  if (!GameAudioManager::Instance()) scene.CreateNode("GameAudioManager")->AddComponent<GameAudioManager>()->CreateSources();
  scene.CreateNode("FpsOverlay")->AddComponent<FpsOverlay>();
  scene.CreateNode("DragThresholdUtil")->AddComponent<DragThresholdUtil>();

  ff::Node* cameraNode = scene.CreateNode("Main Camera");
  auto* camera = cameraNode->AddComponent<ff::Camera>();
  camera->SetBackgroundColor(UiTheme::kCream);
  camera->SetCullingMask(1u << ff::Canvas::kUiLayer);

  ff::Node* root = scene.CreateNode("Canvas");
  root->AddComponent<ff::Canvas>();

  // Warm backdrop: cream at the top deepening towards the bottom.
  ff::Node* backdrop = root->CreateChild("Backdrop");
  backdrop->AddComponent<ff::RectTransform>()->Stretch();
  auto* bg = backdrop->AddComponent<ff::Image>();
  bg->SetGradient(UiTheme::kCream, UiTheme::kCreamDark);
  bg->SetRaycastTarget(false);

  // A sun-like mustard disc behind the title.
  auto* disc = UiElement(root, "TitleDisc", {0.5f, 0.5f}, {620, 620}, {0, 240})->AddComponent<ff::Image>();
  disc->SetShape(ff::ImageShape::Circle);
  disc->SetGradient(Color::Hex(0xFFD36B), UiTheme::kMustard);
  disc->SetShadow(UiTheme::kShadow, {0, -14}, 30);
  disc->SetRaycastTarget(false);

  // The name on two lines, so both words sit inside the disc.
  auto* title = UiElement(root, "Title", {0.5f, 0.5f}, {560, 400}, {0, 225})->AddComponent<ff::Text>();
  title->SetText("Flip\nFeast");
  title->SetFontSize(150);
  title->SetLineSpacing(0.85f);
  title->SetColor(UiTheme::kTomato);
  title->SetOutline(UiTheme::kWhite, 10);
  title->SetShadow(UiTheme::kShadow, {0, -8});
  title->SetAlignment(ff::TextAnchor::MiddleCenter);

  auto* tagline = UiElement(root, "Tagline", {0.5f, 0.5f}, {1000, 80}, {0, -140})->AddComponent<ff::Text>();
  LocalText::Set(tagline, "loading.tagline");
  tagline->SetFontSize(UiTheme::kSmallSize);
  tagline->SetColor(UiTheme::kChocolateSoft);
  tagline->SetAlignment(ff::TextAnchor::MiddleCenter);

  // The progress bar: a rounded track and a mustard fill drawn from the left.
  ff::Node* bar = UiElement(root, "ProgressBar", {0.5f, 0.5f}, {kBarWidth, kBarHeight}, {0, kBarY});
  auto* track = bar->AddComponent<ff::Image>();
  track->SetCornerRadius(kBarHeight / 2);
  track->SetColor(UiTheme::kCreamDark);
  track->SetOutline(UiTheme::kChocolateSoft, 4);
  track->SetRaycastTarget(false);
  ff::Node* fillNode = bar->CreateChild("Fill");
  fillNode->AddComponent<ff::RectTransform>()->Stretch(8);
  auto* fill = fillNode->AddComponent<ff::Image>();
  fill->SetCornerRadius((kBarHeight - 16) / 2);
  fill->SetHorizontalGradient(UiTheme::kMustard, UiTheme::kTomato);
  fill->SetFillAmount(0);
  fill->SetRaycastTarget(false);

  auto* text = UiElement(root, "LoadText", {0.5f, 0.5f}, {600, 90}, {0, kBarY - 90})->AddComponent<ff::Text>();
  text->SetFontSize(UiTheme::kBodySize);
  text->SetColor(UiTheme::kChocolate);
  // Left-aligned so the words stay put while the dots grow.
  text->SetAlignment(ff::TextAnchor::MiddleLeft);
  // As wide as the word with all its dots, centred under the bar.
  const float wordWidth = text->GetFont() ? text->GetFont()->MeasureWidth(Texts::Get("loading.text") + "...", UiTheme::kBodySize) : 0;
  text->Rect()->SetSizeDelta({std::clamp(wordWidth + 8, 300.0f, kBarWidth), 90});

  auto* controller = scene.CreateNode("LoadingController")->AddComponent<LoadingController>();
  controller->onFillChanged = [w = ff::Weak<ff::Image>(fill)](float f) {
    if (auto* img = w.Get()) img->SetFillAmount(f);
  };
  controller->onTextChanged = [w = ff::Weak<ff::Text>(text)](const std::string& t) {
    if (auto* label = w.Get()) label->SetText(t);
  };
}
