/*
 * Builds the node trees for the banner, the interstitial and the rewarded card under one canvas
 * root, and hands back pointers to the parts that change later. Small helpers each add one piece
 * and store its parts in the view, so the two full-screen cards share their art, texts,
 * call-to-action and close button. Apart from the "Ad" mark no text is set here, and each of the
 * three roots ends up inactive, so the view's user fills the parts in before activating a root.
 */
#include "services/ads/AdCardsLayout.h"

#include <algorithm>

#include "presentation/LocalText.h"
#include "presentation/UiElement.h"
#include "presentation/icons/Icons.h"
#include "scene/Node.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiTheme.h"

namespace {
using ff::Color;
using ff::TextAnchor;
using ff::UiTheme;
using ff::Vec2;


// Pictures ignore touches unless asked, so decoration lying over a button or a backdrop does not
// take the tap meant for it.
ff::Image* Picture(ff::Node* n, bool raycast = false) {
  auto* img = n->AddComponent<ff::Image>();
  img->SetRaycastTarget(raycast);
  return img;
}

// Adds an empty text to a node that already has its rect, so callers place the node first, through
// UiElement or a stretched RectTransform.
ff::Text* Label(ff::Node* n, float size, Color color, TextAnchor align = TextAnchor::MiddleCenter) {
  auto* t = n->AddComponent<ff::Text>();
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(align);
  return t;
}

// The small "Ad" mark every house ad carries. A longer word ("Anzeige", "Reklama") widens
// it to the right, its left edge staying put, so the word keeps its size.
void AdBadge(ff::Node* parent, Vec2 anchor, Vec2 position, float scale = 1) {
  // The scale multiplies each measure of the badge, so the banner's 0.6 gives a base size of 50.4
  // by 28.8.
  const Vec2 size{84 * scale, 48 * scale};
  ff::Node* n = UiElement(parent, "AdBadge", anchor, size, position);
  auto* bg = Picture(n);
  bg->SetCornerRadius(14 * scale);
  bg->SetColor(UiTheme::kMustard);
  bg->SetOutline(UiTheme::kWhite, 3 * scale);
  ff::Node* t = n->CreateChild("Text");
  t->AddComponent<ff::RectTransform>()->Stretch();
  // The font size is set by Label before the word is measured below; measuring first would give a
  // width for the wrong size.
  ff::Text* word = LocalText::Set(Label(t, 32 * scale, UiTheme::kChocolate), "ad.mark");
  // The padding is 28 units at scale 1: a word 100 wide makes the badge 128 wide and moves it by
  // 22, while a word of 56 or less keeps the base 84. This is measured once, at build time.
  const float width = std::max(size.x, word->PreferredWidth() + 28 * scale);
  ff::RectTransform::Of(n)->SetSizeDelta({width, size.y});
  ff::RectTransform::Of(n)->SetAnchoredPosition(position + Vec2((width - size.x) / 2, 0));
}

// A round close button; `count` is the number shown before it can be pressed.
void CloseButton(ff::Node* parent, Vec2 anchor, Vec2 position, AdCardsView::Card& card, bool withCount) {
  ff::Node* n = UiElement(parent, "Close", anchor, {124, 124}, position);
  // The disc is the touch target for the button added to the same node; the icon and the count
  // above it let touches through.
  auto* disc = Picture(n, true);
  disc->SetShape(ff::ImageShape::Circle);
  disc->SetColor(UiTheme::kWhite);
  disc->SetOutline(UiTheme::kChocolateSoft, 5);
  disc->SetShadow(UiTheme::kShadow, {0, -6}, 14);
  card.close = n->AddComponent<ff::Button>();
  ff::Node* icon = UiElement(n, "Icon", {0.5f, 0.5f}, {60, 60});
  card.closeIcon = Picture(icon);
  card.closeIcon->SetIcon(ff::Icons::Drawer(ff::IconKind::Close));
  card.closeIcon->SetColor(UiTheme::kChocolate);
  // Without a count, card.closeCount is not assigned here, so code shared by both cards must allow
  // for its absence.
  if (withCount) {
    ff::Node* count = n->CreateChild("Count");
    count->AddComponent<ff::RectTransform>()->Stretch();
    card.closeCount = Label(count, 56, UiTheme::kChocolateSoft);
  }
}

// The house ad's picture: a gradient panel in the creative's colour with its icon on a disc.
void Art(ff::Node* panel, AdCardsView::Card& card, float iconSize) {
  // The panel, disc and glow scale with their own arguments: an icon of 300 gets a glow of 465 and
  // a disc of 360. The icon itself is chosen later through card.icon.
  card.art = Picture(panel);
  card.art->SetCornerRadius(48);
  card.art->SetGradient(UiTheme::kWhite, Color(0.78f, 0.78f, 0.78f, 1));
  ff::Node* glow = UiElement(panel, "Glow", {0.5f, 0.5f}, {iconSize * 1.55f, iconSize * 1.55f});
  auto* g = Picture(glow);
  g->SetShape(ff::ImageShape::Circle);
  g->SetColor(Color(1, 1, 1, 0.22f));
  ff::Node* disc = UiElement(panel, "Disc", {0.5f, 0.5f}, {iconSize * 1.2f, iconSize * 1.2f});
  auto* d = Picture(disc);
  d->SetShape(ff::ImageShape::Circle);
  d->SetGradient(UiTheme::kWhite, UiTheme::kCream);
  d->SetShadow(UiTheme::kShadow, {0, -12}, 28);
  ff::Node* icon = UiElement(disc, "Icon", {0.5f, 0.5f}, {iconSize, iconSize});
  card.icon = Picture(icon);
}

// `top` is an offset from the card's top edge, so it is negative: -790 puts the title at -790 and
// the body at -920. Both wrap, as the length of an ad's text is not known here.
void Texts(ff::Node* card, AdCardsView::Card& view, float top) {
  ff::Node* title = UiElement(card, "Title", {0.5f, 1}, {820, 120}, {0, top});
  view.title = Label(title, 72, UiTheme::kChocolate);
  view.title->SetWrap(true);
  ff::Node* body = UiElement(card, "Body", {0.5f, 1}, {780, 170}, {0, top - 130});
  view.body = Label(body, 44, UiTheme::kChocolateSoft, TextAnchor::UpperCenter);
  view.body->SetWrap(true);
}

void Cta(ff::Node* card, AdCardsView::Card& view, float y) {
  ff::Node* n = UiElement(card, "Cta", {0.5f, 0}, {620, UiTheme::kButtonHeight + 10}, {0, y});
  view.cta = Picture(n, true);
  // Half the button's own height as radius gives fully round ends; the same sum is used for the
  // size above, so change both together.
  view.cta->SetCornerRadius((UiTheme::kButtonHeight + 10) / 2);
  view.cta->SetGradient(UiTheme::kWhite, Color(0.82f, 0.82f, 0.82f, 1));
  view.cta->SetShadow(UiTheme::kShadow, {0, -10}, 20);
  view.ctaButton = n->AddComponent<ff::Button>();
  ff::Node* t = n->CreateChild("Text");
  t->AddComponent<ff::RectTransform>()->Stretch();
  view.ctaText = Label(t, 64, UiTheme::kWhite);
  view.ctaText->SetOutline(Color(0, 0, 0, 0.18f), 4);
}

void BuildBanner(ff::Node& root, AdCardsView::Banner& b) {
  b.root = root.CreateChild("Banner");
  auto* rt = b.root->AddComponent<ff::RectTransform>();
  // Anchored to both bottom corners with no extra width, the strip follows the canvas width; its
  // pivot on the bottom edge makes a change of height grow it upwards.
  rt->SetAnchors({0, 0}, {1, 0});
  rt->SetPivot({0.5f, 0});
  rt->SetSizeDelta({0, 150});
  auto* bg = Picture(b.root, true);
  bg->SetGradient(UiTheme::kWhite, UiTheme::kCream);
  bg->SetShadow(UiTheme::kShadow, {0, 6}, 18);
  // The whole strip is one button, which is why the pictures inside it, the call-to-action pill
  // included, take no touches of their own.
  b.button = b.root->AddComponent<ff::Button>();
  // A thin accent line along the top edge.
  ff::Node* edge = b.root->CreateChild("Edge");
  auto* ert = edge->AddComponent<ff::RectTransform>();
  ert->SetAnchors({0, 1}, {1, 1});
  ert->SetPivot({0.5f, 1});
  ert->SetSizeDelta({0, 6});
  Picture(edge)->SetColor(UiTheme::kMustard);

  // The contents are laid out for a 150-unit strip and scaled to the strip's height.
  b.content = UiElement(b.root, "Content", {0.5f, 0}, {1080, 150});
  ff::Node* disc = UiElement(b.content, "IconDisc", {0, 0.5f}, {112, 112}, {18, 0});
  b.iconDisc = Picture(disc);
  b.iconDisc->SetShape(ff::ImageShape::Circle);
  ff::Node* icon = UiElement(disc, "Icon", {0.5f, 0.5f}, {76, 76});
  b.icon = Picture(icon);
  ff::Node* title = UiElement(b.content, "Title", {0, 0.5f}, {620, 56}, {150, 34});
  b.title = Label(title, 42, UiTheme::kChocolate, TextAnchor::MiddleLeft);
  ff::Node* body = UiElement(b.content, "Body", {0, 0.5f}, {620, 70}, {150, -26});
  b.body = Label(body, 27, UiTheme::kChocolateSoft, TextAnchor::UpperLeft);
  b.body->SetWrap(true);
  ff::Node* cta = UiElement(b.content, "Cta", {1, 0.5f}, {250, 92}, {-28, 0});
  b.cta = Picture(cta);
  b.cta->SetCornerRadius(46);
  ff::Node* ct = cta->CreateChild("Text");
  ct->AddComponent<ff::RectTransform>()->Stretch();
  b.ctaText = Label(ct, 38, UiTheme::kWhite);
  AdBadge(b.content, {0, 1}, {10, -8}, 0.6f);
  b.root->SetActive(false);
}

// The returned node serves as the card's root: everything else hangs under it, so switching it off
// removes the card and its touch block together.
ff::Node* Backdrop(ff::Node& root, const char* name, Color color) {
  ff::Node* n = root.CreateChild(name);
  n->AddComponent<ff::RectTransform>()->Stretch();
  // The backdrop takes every touch, so nothing under a card can be pressed.
  Picture(n, true)->SetColor(color);
  return n;
}

void BuildInterstitial(ff::Node& root, AdCardsView::Card& c) {
  // Slightly transparent, so the game stays faintly visible around the card, unlike the opaque
  // rewarded backdrop.
  c.root = Backdrop(root, "Interstitial", Color(0.16f, 0.08f, 0.03f, 0.86f));
  ff::Node* card = UiElement(c.root, "Card", {0.5f, 0.5f}, {940, 1460}, {0, 20});
  auto* bg = Picture(card);
  bg->SetCornerRadius(64);
  bg->SetGradient(UiTheme::kCream, UiTheme::kCreamDark);
  bg->SetShadow(Color(0, 0, 0, 0.45f), {0, -18}, 48);
  ff::Node* art = UiElement(card, "Art", {0.5f, 1}, {860, 700}, {0, -40});
  Art(art, c, 300);
  AdBadge(art, {0, 1}, {70, -50});
  Texts(card, c, -790);
  Cta(card, c, 80);
  CloseButton(card, {1, 1}, {-10, -10}, c, true);
  c.root->SetActive(false);
}

// Stacks a video panel over an info panel: the video spans -170 to 770 around the centre and the
// info panel -830 to -290, leaving a gap of 120.
void BuildRewarded(ff::Node& root, AdCardsView::Card& c) {
  // A video covers everything, the banner too.
  c.root = Backdrop(root, "Rewarded", Color(0.09f, 0.05f, 0.03f, 1));
  // The "video": a wide panel whose icon bounces while it plays.
  ff::Node* video = UiElement(c.root, "Video", {0.5f, 0.5f}, {1000, 940}, {0, 300});
  Art(video, c, 360);
  AdBadge(video, {0, 1}, {70, -50});
  ff::Node* track = UiElement(video, "Progress", {0.5f, 0}, {880, 28}, {0, 50});
  auto* tr = Picture(track);
  tr->SetCornerRadius(14);
  tr->SetColor(Color(0, 0, 0, 0.28f));
  ff::Node* fill = track->CreateChild("Fill");
  // The margin of 4 on each side leaves a fill 20 high inside the 28-high track, so a radius of 10
  // keeps its ends round like the track's 14.
  fill->AddComponent<ff::RectTransform>()->Stretch(4);
  c.progress = Picture(fill);
  c.progress->SetCornerRadius(10);
  c.progress->SetHorizontalGradient(Color::Hex(0xFFD36B), UiTheme::kMustard);

  // The timer pill above the video.
  ff::Node* pill = UiElement(c.root, "Timer", {0, 1}, {520, 104}, {60, -70});
  auto* pbg = Picture(pill);
  pbg->SetCornerRadius(52);
  pbg->SetColor(Color(1, 1, 1, 0.14f));
  pbg->SetOutline(Color(1, 1, 1, 0.35f), 3);
  ff::Node* ticon = UiElement(pill, "Icon", {0, 0.5f}, {60, 60}, {58, 0});
  c.timerIcon = Picture(ticon);
  c.timerIcon->SetIcon(ff::Icons::Drawer(ff::IconKind::Video));
  c.timerIcon->SetColor(UiTheme::kMustard);
  ff::Node* ttext = UiElement(pill, "Text", {0, 0.5f}, {360, 90}, {140, 0});
  c.timer = Label(ttext, 46, UiTheme::kWhite, TextAnchor::MiddleLeft);
  // It sits on the root, not on a panel, and has no count because the timer pill carries the text
  // for the wait.
  CloseButton(c.root, {1, 1}, {-60, -60}, c, false);

  ff::Node* info = UiElement(c.root, "Info", {0.5f, 0.5f}, {940, 540}, {0, -560});
  auto* ibg = Picture(info);
  ibg->SetCornerRadius(56);
  ibg->SetGradient(UiTheme::kCream, UiTheme::kCreamDark);
  Texts(info, c, -30);
  Cta(info, c, 40);
  c.root->SetActive(false);
}

}  // namespace

// The rewarded card is built last, in keeping with its task of covering the banner too. The view
// points into the tree under canvasRoot, so it must not be used after those nodes are destroyed.
AdCardsView AdCardsLayout::Build(ff::Node& canvasRoot) {
  AdCardsView v;
  BuildBanner(canvasRoot, v.banner);
  BuildInterstitial(canvasRoot, v.inter);
  BuildRewarded(canvasRoot, v.reward);
  return v;
}
