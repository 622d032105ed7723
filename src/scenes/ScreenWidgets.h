#pragma once
#include <string>

#include "presentation/LocalText.h"
#include "presentation/UiElement.h"
#include "presentation/icons/Icons.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiTheme.h"
#include "ui/pages/UITouch.h"

// The pieces the game scene's screens are built from: stretched layers, icons and labels
// (every screen), and the menus' cards, sliding-page backdrop, ribbons, swipe hints and
// pill buttons. A label's text that is a catalogue key ("hud.undo") is shown in the
// player's language; any other text as it is.
namespace widgets {

using ff::Color;
using ff::IconKind;
using ff::UiTheme;
using ff::Vec2;

inline ff::Node *Stretched(ff::Node *parent, const char *name) {
  ff::Node *n = parent->CreateChild(name);
  n->AddComponent<ff::RectTransform>()->Stretch();
  return n;
}

inline ff::Image *Icon(ff::Node *parent, IconKind kind, float size, Vec2 position = {0, 0},
                       Color tint = UiTheme::kWhite) {
  auto *img = UiElement(parent, ff::Icons::Name(kind), {0.5f, 0.5f}, {size, size}, position)->AddComponent<ff::Image>();
  img->SetIcon(ff::Icons::Drawer(kind));
  img->SetColor(tint);
  img->SetRaycastTarget(false);
  return img;
}

inline ff::Text *Label(ff::Node *parent, const char *name, const std::string &s, float size, Vec2 box, Vec2 position,
                       Color color, Vec2 anchor = {0.5f, 0.5f}) {
  auto *t = UiElement(parent, name, anchor, box, position)->AddComponent<ff::Text>();
  LocalText::SetKeyOrText(t, s);
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(ff::TextAnchor::MiddleCenter);
  return t;
}

inline ff::Image *Panel(ff::Node *n, Color face, float radius, bool raycast = false) {
  auto *img = n->AddComponent<ff::Image>();
  img->SetCornerRadius(radius);
  img->SetColor(face);
  img->SetShadow(UiTheme::kShadow, {0, -14}, 26);
  img->SetRaycastTarget(raycast);
  return img;
}

// The dark full-screen backdrop of a sliding page (its alpha is animated) with
// its touch surface: it takes every touch, so nothing below reacts while the
// page is open.
inline ff::Image *Backdrop(ff::Node *content, UITouch *&touch) {
  ff::Node *n = Stretched(content, "bg");
  auto *img = n->AddComponent<ff::Image>();
  img->SetColor(Color(UiTheme::kBackdrop.r, UiTheme::kBackdrop.g, UiTheme::kBackdrop.b, 0));
  touch = n->AddComponent<UITouch>();
  return img;
}

// A ribbon title across the top edge of a panel.
inline void Ribbon(ff::Node *panel, const char *text, Color face, Color lip) {
  ff::Node *ribbon = UiElement(panel, "Ribbon", {0.5f, 1}, {640, 150}, {0, 10});
  auto *img = Panel(ribbon, face, 75);
  img->SetOutline(lip, 8);
  ff::Text *t = Label(ribbon, "Title", text, 84, {600, 140}, {0, 6}, UiTheme::kWhite);
  t->SetOutline(lip, 6);
}

// A swipe hint under a sliding panel: which way it goes away.
inline void SwipeHint(ff::Node *parent, const char *text, Vec2 position) {
  ff::Text *t = Label(parent, "SwipeHint", text, UiTheme::kSmallSize, {800, 70}, position, UiTheme::kCream);
  t->SetShadow(UiTheme::kShadow, {0, -3});
}

// A child stretched over its parent less the given margins (canvas units).
inline ff::Node *Inset(ff::Node *parent, const char *name, float left, float bottom, float right, float top) {
  ff::Node *n = Stretched(parent, name);
  auto *rt = n->GetComponent<ff::RectTransform>();
  rt->SetSizeDelta({-(left + right), -(bottom + top)});
  rt->SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
  return n;
}

// A chunky pill button with a darker lip, and a caption.
inline ff::Button *PillButton(ff::Node *parent, const char *name, Vec2 anchor, Vec2 size, Vec2 position, Color face,
                              Color lip) {
  ff::Node *n = UiElement(parent, name, anchor, size, position);
  auto *img = n->AddComponent<ff::Image>();
  img->SetCornerRadius(size.y * 0.5f);
  img->SetColor(face);
  img->SetGradient(Color(1.12f, 1.12f, 1.12f, 1), Color(0.88f, 0.88f, 0.88f, 1));
  img->SetOutline(lip, 8);
  img->SetShadow(UiTheme::kShadow, {0, -10}, 16);
  return n->AddComponent<ff::Button>();
}

}  // namespace widgets
