#pragma once
#include <cmath>
#include <string>

#include "model/ApplicationModel.h"
#include "presentation/UiElement.h"
#include "scene/Node.h"
#include "scenes/GameSceneUi.h"
#include "scenes/ScreenWidgets.h"
#include "tween/TweenManager.h"
#include "ui/UiMeshes.h"

// The parts the screens after a won level are built from (the level-complete screen, the
// key chest room and the surprise gift): panels, pill buttons, the coin counter over the
// HUD's top bar, the dimmed backdrop, food holders and the turning glow behind a prize.
namespace rewardScreens {

using ff::Color;
using ff::IconKind;
using ff::UiTheme;
using ff::Vec2;
using widgets::Icon;
using widgets::Label;
using widgets::Stretched;

// A food model is about one unit across: a holder of this scale shows it this many
// canvas units wide, tilted back so its top and its thickness show.
inline constexpr float kFoodShow = 230;
inline constexpr ff::Vec3 kFoodTilt{-28, 0, 0};

inline ff::Image* Panel(ff::Node* n, Color face, float radius, bool shadow = true) {
  auto* img = n->AddComponent<ff::Image>();
  img->SetCornerRadius(radius);
  img->SetColor(face);
  if (shadow) img->SetShadow(UiTheme::kShadow, {0, -14}, 26);
  img->SetRaycastTarget(false);
  return img;
}

// A chunky pill button: a glossy face over a darker lip, a white bold caption and an
// optional icon before it.
inline ff::Button* PillButton(ff::Node* parent, const char* name, const std::string& caption, Vec2 size, Vec2 position,
                       Color face, Color lip, IconKind icon = IconKind::Star, bool withIcon = false) {
  ff::Node* n = UiElement(parent, name, {0.5f, 0.5f}, size, position);
  auto* img = n->AddComponent<ff::Image>();
  img->SetCornerRadius(size.y * 0.5f);
  img->SetColor(face);
  img->SetGradient(Color(1.12f, 1.12f, 1.12f, 1), Color(0.88f, 0.88f, 0.88f, 1));
  img->SetOutline(lip, 8);
  img->SetShadow(UiTheme::kShadow, {0, -10}, 16);
  const float iconSize = size.y * 0.62f;
  const float shift = withIcon ? iconSize * 0.5f + 8 : 0;
  if (withIcon) Icon(n, icon, iconSize, {-size.x * 0.5f + size.y * 0.55f, 2});
  ff::Text* t = Label(n, "Caption", caption, size.y * 0.42f, {size.x - 40 - 2 * shift, size.y}, {shift, 4}, UiTheme::kWhite);
  t->SetOutline(lip, 5);
  return n->AddComponent<ff::Button>();
}

// A coin counter pill in a bar placed as the HUD's top bar, covering its level pill: the
// coin icon (target of coin flights) and the balance.
inline void CoinCounter(ff::Node* content, const char* bar, const ff::Node* canvasNode, ff::Node*& icon, ff::Text*& text,
                 ff::Node** barNode = nullptr) {
  ff::Node* top = GameSceneUi::TopBar(content, bar, canvasNode);
  if (barNode) *barNode = top;
  const Vec2 size = GameSceneUi::kLevelPillSize;
  ff::Node* pill = UiElement(top, "CoinCounter", {0.5f, 0.5f}, size);
  Panel(pill, UiTheme::kChocolate, size.y / 2);
  icon = &Icon(pill, IconKind::Coin, size.y, {-size.x / 2 + size.y * 0.4f, 0})->GetNode();
  text = Label(pill, "Coins", "0", 64, {size.x - size.y - 20, size.y - 10}, {size.y * 0.4f, 4}, UiTheme::kWhite);
  text->SetOutline(UiTheme::kChocolate, 4);
}

inline ff::Image* Backdrop(ff::Node* parent, float alpha) {
  auto* img = Stretched(parent, "Backdrop")->AddComponent<ff::Image>();
  img->SetColor(Color(UiTheme::kBackdrop.r, UiTheme::kBackdrop.g, UiTheme::kBackdrop.b, alpha));
  return img;  // a raycast target: nothing below takes a tap while the page is open
}

// A holder for one food model, drawn at its place in the page by its own UiMeshes.
inline ff::Node* FoodHolder(ff::Node* parent, const char* name, Vec2 position, float size = kFoodShow) {
  ff::Node* n = UiElement(parent, name, {0.5f, 0.5f}, {size, size}, position);
  n->AddComponent<ff::UiMeshes>(1u << ApplicationModel::UI_LAYER);
  n->SetLocalScale(ff::Vec3(size));
  n->SetLocalEulerAngles(kFoodTilt);
  return n;
}

// Slow turning rays behind a prize: a soft glow with stars, spinning for as long as the
// game runs (a hidden node costs nothing to draw).
inline ff::Node* Glow(ff::Node* parent, const char* name, Vec2 position, float size) {
  ff::Node* n = UiElement(parent, name, {0.5f, 0.5f}, {size, size}, position);
  auto* halo = n->AddComponent<ff::Image>();
  halo->SetShape(ff::ImageShape::Circle);
  halo->SetColor(Color(1, 0.86f, 0.4f, 0.45f));
  halo->SetRaycastTarget(false);
  for (int i = 0; i < 8; ++i) {
    const float a = i * 45 * ff::kDeg2Rad;
    ff::Image* star = Icon(n, IconKind::Star, i % 2 ? size * 0.09f : size * 0.13f,
                           {std::cos(a) * size * 0.42f, std::sin(a) * size * 0.42f});
    star->SetColor(Color(1, 1, 1, 0.9f));
  }
  ff::Tweens()
      .LocalRotate(n, {0, 0, 360}, 12, ff::RotateMode::FastBeyond360)
      .SetEase(ff::Ease::Linear)
      .SetLoops(-1, ff::LoopType::Restart);
  return n;
}

}  // namespace rewardScreens
