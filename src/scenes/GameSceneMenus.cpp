#include "scenes/GameSceneMenus.h"

#include "scenes/UiElement.h"

#include <string>

#include "board/GameManager.h"
#include "model/ApplicationModel.h"
#include "platform/App.h"
#include "presentation/icons/Icons.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiTheme.h"
#include "ui/pages/PageManager.h"
#include "ui/pages/SettingPage.h"
#include "ui/pages/SlidePanel.h"
#include "ui/pages/UITouch.h"

namespace {

using ff::Color;
using ff::IconKind;
using ff::UiTheme;
using ff::Vec2;

ff::Node* Stretched(ff::Node* parent, const char* name) {
  ff::Node* n = parent->CreateChild(name);
  n->AddComponent<ff::RectTransform>()->Stretch();
  return n;
}

ff::Image* Icon(ff::Node* parent, IconKind kind, float size, Vec2 position = {0, 0}, Color tint = UiTheme::kWhite) {
  auto* img = UiElement(parent, ff::Icons::Name(kind), {0.5f, 0.5f}, {size, size}, position)->AddComponent<ff::Image>();
  img->SetIcon(ff::Icons::Drawer(kind));
  img->SetColor(tint);
  img->SetRaycastTarget(false);
  return img;
}

ff::Text* Label(ff::Node* parent, const char* name, const std::string& s, float size, Vec2 box, Vec2 position,
                Color color, Vec2 anchor = {0.5f, 0.5f}) {
  auto* t = UiElement(parent, name, anchor, box, position)->AddComponent<ff::Text>();
  t->SetText(s);
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(ff::TextAnchor::MiddleCenter);
  return t;
}

ff::Image* Panel(ff::Node* n, Color face, float radius, bool raycast = false) {
  auto* img = n->AddComponent<ff::Image>();
  img->SetCornerRadius(radius);
  img->SetColor(face);
  img->SetShadow(UiTheme::kShadow, {0, -14}, 26);
  img->SetRaycastTarget(raycast);
  return img;
}

// The dark full-screen backdrop of a sliding page (its alpha is animated) with its touch
// surface: it takes every touch, so nothing below reacts while the page is open.
ff::Image* Backdrop(ff::Node* content, UITouch*& touch) {
  ff::Node* n = Stretched(content, "bg");
  auto* img = n->AddComponent<ff::Image>();
  img->SetColor(Color(UiTheme::kBackdrop.r, UiTheme::kBackdrop.g, UiTheme::kBackdrop.b, 0));
  touch = n->AddComponent<UITouch>();
  return img;
}

// A ribbon title across the top edge of a panel.
void Ribbon(ff::Node* panel, const char* text, Color face, Color lip) {
  ff::Node* ribbon = UiElement(panel, "Ribbon", {0.5f, 1}, {640, 150}, {0, 10});
  auto* img = Panel(ribbon, face, 75);
  img->SetOutline(lip, 8);
  ff::Text* t = Label(ribbon, "Title", text, 84, {600, 140}, {0, 6}, UiTheme::kWhite);
  t->SetOutline(lip, 6);
}

// A swipe hint under a sliding panel: which way it goes away.
void SwipeHint(ff::Node* parent, const char* text, Vec2 position) {
  ff::Text* t = Label(parent, "SwipeHint", text, UiTheme::kSmallSize, {800, 70}, position, UiTheme::kCream);
  t->SetShadow(UiTheme::kShadow, {0, -3});
}

// One settings row: a round icon chip, the name, and the switch at the right; the whole
// row is the button, so a thumb anywhere on it flips the switch.
ff::Button* SettingRow(ff::Node* panel, const char* name, const char* caption, IconKind icon, Color chip, float y,
                       ff::Image*& switchImg) {
  ff::Node* row = UiElement(panel, name, {0.5f, 0.5f}, {820, 190}, {0, y});
  auto* face = row->AddComponent<ff::Image>();
  face->SetCornerRadius(60);
  face->SetColor(UiTheme::kCreamDark);
  face->SetOutline(ff::Color::Hex(0xE8CFA6), 5);
  ff::Node* chipNode = UiElement(row, "Chip", {0, 0.5f}, {130, 130}, {36, 0});
  auto* chipImg = chipNode->AddComponent<ff::Image>();
  chipImg->SetShape(ff::ImageShape::Circle);
  chipImg->SetColor(chip);
  chipImg->SetRaycastTarget(false);
  Icon(chipNode, icon, 86);
  ff::Text* t = Label(row, "Caption", caption, 62, {370, 120}, {196, 0}, UiTheme::kChocolate, {0, 0.5f});
  t->SetAlignment(ff::TextAnchor::MiddleLeft);
  switchImg = UiElement(row, "Switch", {1, 0.5f}, {210, 210}, {-24, 0})->AddComponent<ff::Image>();
  switchImg->SetRaycastTarget(false);
  return row->AddComponent<ff::Button>();
}

SettingPage* BuildSettingPage(ff::Node* canvasNode) {
  ff::Node* pageNode = Stretched(canvasNode, "SettingPage");
  auto* page = pageNode->AddComponent<SettingPage>();
  auto* slide = pageNode->AddComponent<SlidePanel>();
  page->slide = slide;
  slide->side = -1;
  slide->tweenId = "settingPageTween";
  ff::Node* content = Stretched(pageNode, "content");
  slide->content = content;
  slide->bg = Backdrop(content, page->coverTouch);

  ff::Node* root = UiElement(content, "boardRoot", {0.5f, 0.5f}, {940, 860}, {0, 60});
  slide->boardRoot = root;
  auto* card = Panel(root, UiTheme::kCream, UiTheme::kCornerRadius * 1.5f, true);
  card->SetOutline(UiTheme::kChocolateSoft, 6);
  page->panelTouch = root->AddComponent<UITouch>();
  Ribbon(root, "SETTINGS", UiTheme::kChocolateSoft, UiTheme::kChocolate);

  page->switchOpen = ff::Icons::Drawer(IconKind::SwitchOn);
  page->switchClose = ff::Icons::Drawer(IconKind::SwitchOff);
  SettingRow(root, "SoundRow", "Sound", IconKind::SpeakerOn, UiTheme::kMustard, 130, page->soundSwitchImg)
      ->OnClick()
      .AddListener([page] { page->OnSoundBtnClick(); });
  SettingRow(root, "VibrationRow", "Vibration", IconKind::Vibration, UiTheme::kTomato, -110, page->vibrateSwitchImg)
      ->OnClick()
      .AddListener([page] { page->OnVibrationClick(); });
  ff::Text* credit = Label(root, "Credit", "Flip Feast", UiTheme::kSmallSize, {600, 70}, {0, -330},
                           UiTheme::kChocolateSoft);
  credit->SetRaycastTarget(false);
  SwipeHint(root, "Swipe left to close", {0, -500});

  // Both surfaces follow a drag; a tap on the backdrop (a release without a drag) closes
  // the page at once.
  for (UITouch* t : {page->coverTouch, page->panelTouch}) {
    slide->touches.push_back(t);
    t->OnBeginSlider().AddListener([page] { page->OnCloseBeginSlide(); });
    t->OnSlider().AddListener([page] { page->OnCloseSlide(); });
    t->OnEndSlider().AddListener([page] { page->OnCloseEndSlide(); });
  }
  UITouch* cover = page->coverTouch;
  cover->OnTouchUp().AddListener([page, cover] {
    if (!cover->OnTouchUp().eventData.dragging) page->OnPanelCloseEndSlide();
  });
  content->SetActive(false);
  return page;
}

// Opens the screen named by --page once the first level is laid out (a desktop and
// screenshot aid), then removes itself.
class PageOpener : public ff::Component {
 public:
  explicit PageOpener(std::string page) : page_(std::move(page)) {}
  void Update() override {
    GameManager* gm = GameManager::Instance();
    PageManager* pm = PageManager::Instance();
    if (!gm || !pm || !gm->AcceptsInput()) return;
    if (page_ == "settings" && pm->settingPage) pm->settingPage->Open();
    ff::Component::Destroy(this);
  }

 private:
  std::string page_;
};

}  // namespace

void GameSceneMenus::Build(ff::Scene& scene, ff::Node* canvasNode, PageManager* pages) {
  pages->settingPage = BuildSettingPage(canvasNode);
  if (ff::App* app = ff::App::CurrentOrNull(); app && !app->Options().page.empty())
    scene.CreateNode("PageOpener")->AddComponent<PageOpener>(app->Options().page);
}
