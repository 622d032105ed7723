#include "scenes/GameSceneUi.h"

#include "presentation/UiElement.h"
#include "scenes/ScreenWidgets.h"

#include <string>
#include <vector>

#include "board/GameLearnController.h"
#include "presentation/LocalText.h"
#include "presentation/UIAutoFix.h"
#include "presentation/icons/Icons.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "services/ads/BannerInset.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiTheme.h"
#include "ui/game/GamePage.h"
#include "ui/game/GamePageKey.h"
#include "ui/game/GamePageHint.h"
#include "ui/game/GamePageKeys.h"
#include "ui/pages/PageManager.h"

namespace {

using ff::Color;
using ff::IconKind;
using ff::UiTheme;
using ff::Vec2;
using widgets::Icon;

// Layout in canvas units (1080 wide; taller screens get more height).
constexpr float kTopMargin = 70;      // from the top edge to the top bar
constexpr float kTopBarFix = 70;      // extra drop below a tall phone's notch
constexpr float kCornerButton = 150;  // settings and food
constexpr float kBoardButton = 190;   // undo, reset, hint, skip
constexpr float kBoardPitch = 250;    // between their centres: four across with room between
constexpr float kBottomRowY = 260;    // centre of the bottom row above the bottom edge
constexpr float kKeySlot = 120;

// A chunky rounded button: a darker lip under a glossy face, with a white glyph.
ff::Button* BoardButton(ff::Node* parent, const char* name, Vec2 anchor, Vec2 position, float size, Color face,
                        Color lip, IconKind icon, bool round) {
  ff::Node* n = UiElement(parent, name, anchor, {size, size}, position);
  auto* img = n->AddComponent<ff::Image>();
  if (round) img->SetShape(ff::ImageShape::Circle);
  else img->SetCornerRadius(size * 0.3f);
  img->SetColor(face);
  img->SetGradient(Color(1.12f, 1.12f, 1.12f, 1), Color(0.9f, 0.9f, 0.9f, 1));
  img->SetOutline(lip, 8);
  img->SetShadow(UiTheme::kShadow, {0, -10}, 16);
  Icon(n, icon, size * 0.56f);
  return n->AddComponent<ff::Button>();
}

ff::Text* Label(ff::Node* parent, const char* name, const std::string& s, float size, Vec2 anchor, Vec2 box,
                Vec2 position, Color color) {
  auto* t = UiElement(parent, name, anchor, box, position)->AddComponent<ff::Text>();
  LocalText::SetKeyOrText(t, s);
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(ff::TextAnchor::MiddleCenter);
  return t;
}

void BuildKeyRow(ff::Node* topBar, GamePage* page) {
  // Slots far enough apart that their pulse (to 1.4 times) never overlaps.
  constexpr float kPitch = kKeySlot * 1.5f;
  ff::Node* row = UiElement(topBar, "KeyGroup", {0.5f, 1}, {3 * kPitch, kKeySlot * 1.5f}, {0, -300});
  auto* keys = row->AddComponent<GamePageKeys>();
  for (int i = 0; i < 3; ++i) {
    ff::Node* slot = UiElement(row, "Key", {0.5f, 0.5f}, {kKeySlot, kKeySlot}, {(i - 1) * kPitch, 0});
    auto* k = slot->AddComponent<GamePageKey>();
    k->keyBg = slot->AddComponent<ff::Image>();
    k->keyBg->SetCornerRadius(kKeySlot * 0.3f);
    k->keyBg->SetRaycastTarget(false);
    k->key = Icon(slot, IconKind::Key, kKeySlot * 0.7f);
    k->keySpriteBgObtain = {UiTheme::kChocolateSoft, UiTheme::kChocolate, UiTheme::kMustard};
    k->keySpriteBgUnObtain = {UiTheme::kCreamDark, ff::Color::Hex(0xE8CFA6), UiTheme::kChocolateSoft};
    k->keyIndex = i + 1;
    keys->keyList.push_back(k);
  }
  keys->keyFlyTemplate = [](ff::Node* parent) {
    ff::Node* fly = UiElement(parent, "FlyKey", {0.5f, 0.5f}, {kKeySlot, kKeySlot});
    auto* img = fly->AddComponent<ff::Image>();
    img->SetIcon(ff::Icons::Drawer(IconKind::Key));
    img->SetShadow(UiTheme::kShadow, {0, -8}, 14);
    img->SetRaycastTarget(false);
    return fly;
  };
  page->keyGroup = keys;
  row->SetActive(false);
}

void VideoBadge(ff::Node* button) {
  auto* badge = UiElement(button, "VideoBadge", {1, 1}, {84, 84}, {-6, -6})->AddComponent<ff::Image>();
  badge->SetShape(ff::ImageShape::Circle);
  badge->SetColor(UiTheme::kLeaf);
  badge->SetOutline(UiTheme::kWhite, 6);
  badge->SetRaycastTarget(false);
  Icon(&badge->GetNode(), IconKind::Video, 50);
}

// The hint button's badges (free, a video, or a coin and the price, on top of the button)
// and the note over the bottom row.
void BuildHint(ff::Node* bottom, ff::Button* button, GamePage* page) {
  auto* hint = button->GetNode().AddComponent<GamePageHint>();
  hint->hintBtn = button;
  hint->undoTarget = &page->unDOBtn->GetNode();
  hint->resetTarget = &page->resetBtn->GetNode();
  button->OnClick().AddListener([hint] { hint->OnHintBtnClick(); });
  page->hint = hint;

  VideoBadge(&button->GetNode());
  hint->videoBadge = button->GetNode().Find("VideoBadge");
  auto tag = [&](const char* name, Color face) {
    ff::Node* n = UiElement(&button->GetNode(), name, {0.5f, 1}, {170, 64}, {0, 4});
    auto* img = n->AddComponent<ff::Image>();
    img->SetCornerRadius(32);
    img->SetColor(face);
    img->SetOutline(UiTheme::kWhite, 5);
    img->SetRaycastTarget(false);
    return n;
  };
  hint->coinBadge = tag("CoinBadge", UiTheme::kChocolate);
  Icon(hint->coinBadge, IconKind::Coin, 50, {-55, 0});
  hint->priceText = Label(hint->coinBadge, "Price", "", 40, {0.5f, 0.5f}, {110, 60}, {22, 2}, UiTheme::kWhite);
  hint->freeBadge = tag("FreeBadge", UiTheme::kLeaf);
  Label(hint->freeBadge, "Free", "hint.free", 38, {0.5f, 0.5f}, {156, 60}, {0, 2}, UiTheme::kWhite)
      ->SetOutline(UiTheme::kLeafDark, 3);

  hint->note = UiElement(bottom, "HintNote", {0.5f, 0.5f}, {900, 84}, {0, 175});
  auto* pill = hint->note->AddComponent<ff::Image>();
  pill->SetCornerRadius(42);
  pill->SetColor(UiTheme::kChocolate);
  pill->SetShadow(UiTheme::kShadow, {0, -8}, 14);
  pill->SetRaycastTarget(false);
  hint->noteText = Label(hint->note, "NoteText", "hint.stuck", 46, {0.5f, 0.5f}, {860, 80}, {0, 2}, UiTheme::kWhite);
  hint->note->SetActive(false);
}

GameLearnController* BuildHand(ff::Scene& scene, ff::Node* canvasNode) {
  auto* learn = scene.CreateNode("GameLearn")->AddComponent<GameLearnController>();
  ff::Node* root = UiElement(canvasNode, "LearnRoot", {0.5f, 0.5f}, {0, 0});
  root->GetComponent<ff::RectTransform>()->Stretch();
  auto finger = [&](const char* name) {
    // Pivot at the fingertip (top middle of the hand picture), so the tip marks the spot.
    ff::Node* n = UiElement(root, name, {0.5f, 0.5f}, {190, 190});
    n->GetComponent<ff::RectTransform>()->SetPivot({0.42f, 0.92f});
    auto* img = n->AddComponent<ff::Image>();
    img->SetIcon(ff::Icons::Drawer(IconKind::PointingHand));
    img->SetShadow(UiTheme::kShadow, {0, -10}, 16);
    img->SetColor({1, 1, 1, 0});
    img->SetRaycastTarget(false);
    return img;
  };
  learn->learnRoot = root;
  learn->learnFingerEnd = finger("learnFingerEnd");
  learn->learnFingerStart = finger("learnFingerStart");
  root->SetActive(false);
  return learn;
}

}  // namespace

GameSceneUi::Built GameSceneUi::Build(ff::Scene& scene, ff::Node* canvasNode, ff::Camera* uiCamera) {
  Built built;
  built.pages = scene.CreateNode("PageManager")->AddComponent<PageManager>();

  ff::Node* hud = UiElement(canvasNode, "GamePage", {0.5f, 0.5f}, {0, 0});
  hud->GetComponent<ff::RectTransform>()->Stretch();
  auto* page = hud->AddComponent<GamePage>();
  page->uiCamera = uiCamera;
  built.pages->gamePage = page;
  built.gamePage = page;

  // Top bar: settings on the left, the level in the middle, the food collection right.
  ff::Node* top = TopBar(hud, "TopBar", canvasNode);
  ff::Button* settings = BoardButton(top, "SettingBtn", {0, 0.5f}, {40 + kCornerButton / 2, 0}, kCornerButton,
                                     UiTheme::kChocolateSoft, UiTheme::kChocolate, IconKind::Gear, true);
  settings->OnClick().AddListener([page] { page->OnSettingBtnClick(); });
  ff::Button* food = BoardButton(top, "FoodBtn", {1, 0.5f}, {-40 - kCornerButton / 2, 0}, kCornerButton,
                                 UiTheme::kMustard, UiTheme::kMustardDark, IconKind::Food, true);
  food->OnClick().AddListener([page] { page->OnFoodBtnClick(); });
  // The glyph of the food button is a coloured burger: give it a cream face instead.
  if (auto* face = food->GetNode().GetComponent<ff::Image>()) face->SetColor(UiTheme::kCream);
  auto* dot = UiElement(&food->GetNode(), "RedDot", {1, 1}, {52, 52}, {-18, -18})->AddComponent<ff::Image>();
  dot->SetShape(ff::ImageShape::Circle);
  dot->SetColor(UiTheme::kTomato);
  dot->SetOutline(UiTheme::kWhite, 6);
  dot->SetRaycastTarget(false);
  page->foodBtnRedDot = &dot->GetNode();

  // The level number on a chocolate pill.
  ff::Node* pill = UiElement(top, "LevelPill", {0.5f, 0.5f}, kLevelPillSize);
  auto* pillImg = pill->AddComponent<ff::Image>();
  pillImg->SetCornerRadius(65);
  pillImg->SetColor(UiTheme::kChocolate);
  pillImg->SetShadow(UiTheme::kShadow, {0, -8}, 14);
  pillImg->SetRaycastTarget(false);
  page->levelText = Label(pill, "LevelText", "", 76, {0.5f, 0.5f}, {400, 120}, {0, 4}, UiTheme::kWhite);
  page->levelText->SetOutline(UiTheme::kChocolate, 4);
  LocalText::Set(page->levelText, "hud.level", {{"level", "1"}});

  BuildKeyRow(top, page);

  // Bottom row: undo, reset, hint and skip (the skip is paid for by a video, the hint by a
  // video or coins).
  ff::Node* bottom = UiElement(hud, "BottomBar", {0.5f, 0}, {1080, 260}, {0, kBottomRowY});
  page->bottomBar = bottom;
  // The captions end about 230 units up: a banner taller than 200 lifts the row.
  bottom->AddComponent<BannerInset>(200.0f);
  auto slot = [](int i) { return Vec2{(i - 1.5f) * kBoardPitch, 0}; };
  page->unDOBtn = BoardButton(bottom, "UndoBtn", {0.5f, 0.5f}, slot(0), kBoardButton, UiTheme::kMustard,
                              UiTheme::kMustardDark, IconKind::Undo, false);
  page->unDOBtn->OnClick().AddListener([page] { page->OnUNDOBtnClick(); });
  page->resetBtn = BoardButton(bottom, "ResetBtn", {0.5f, 0.5f}, slot(1), kBoardButton, UiTheme::kLeaf,
                               UiTheme::kLeafDark, IconKind::Reset, false);
  page->resetBtn->OnClick().AddListener([page] { page->OnResetBtnClick(); });
  ff::Button* hintBtn = BoardButton(bottom, "HintBtn", {0.5f, 0.5f}, slot(2), kBoardButton, UiTheme::kChocolateSoft,
                                    UiTheme::kChocolate, IconKind::Bulb, false);
  page->skipBtn = BoardButton(bottom, "SkipBtn", {0.5f, 0.5f}, slot(3), kBoardButton, UiTheme::kTomato,
                              UiTheme::kTomatoDark, IconKind::Skip, false);
  page->skipBtn->OnClick().AddListener([page] { page->OnSkipBtnClick(); });
  // A video badge on the skip button says what it costs.
  VideoBadge(&page->skipBtn->GetNode());
  BuildHint(bottom, hintBtn, page);
  for (auto [btn, text] : {std::pair{page->unDOBtn, "hud.undo"}, std::pair{page->resetBtn, "hud.reset"},
                           std::pair{hintBtn, "hud.hint"}, std::pair{page->skipBtn, "hud.skip"}}) {
    // As wide as the pitch leaves, so that neighbouring captions never meet.
    ff::Text* t = Label(&btn->GetNode(), "Caption", text, 44, {0.5f, 0}, {kBoardPitch - 10, 60}, {0, -8},
                        UiTheme::kChocolate);
    t->Rect()->SetPivot({0.5f, 1});
    t->SetOutline(UiTheme::kCream, 6);
  }
  page->InteractableUnDo(false);
  // Undo, hint and skip grow in when the first level starts.
  page->unDOBtn->GetNode().SetLocalScale(ff::Vec3(0));
  page->skipBtn->GetNode().SetLocalScale(ff::Vec3(0));
  hintBtn->GetNode().SetLocalScale(ff::Vec3(0));

  built.learn = BuildHand(scene, canvasNode);
  return built;
}

ff::Node* GameSceneUi::TopBar(ff::Node* parent, const char* name, const ff::Node* canvasNode) {
  ff::Node* top = UiElement(parent, name, {0.5f, 1}, {1080, 200}, {0, -kTopMargin});
  top->GetComponent<ff::RectTransform>()->SetPivot({0.5f, 1});
  DropUnderNotch(top, canvasNode);
  return top;
}

void GameSceneUi::DropUnderNotch(ff::Node* n, const ff::Node* canvasNode) {
  // Once, at creation, and only on a screen taller than the design. The fix moves in
  // screen pixels, so the distance is scaled to keep it the same in the layout.
  const auto* canvas = canvasNode->GetComponent<ff::Canvas>();
  const float pixels = kTopBarFix * (canvas ? canvas->ScaleFactor() : 1.0f);
  n->AddComponent<UIAutoFix>(std::vector<UIAdapt>{{AnchorPreSet::TOP, n, pixels}});
}
