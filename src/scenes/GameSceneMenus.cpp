#include "scenes/GameSceneMenus.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/GameManager.h"
#include "model/ApplicationModel.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "presentation/FlyCoinManager.h"
#include "presentation/UiElement.h"
#include "presentation/icons/Icons.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scenes/GameSceneFoodGift.h"
#include "scenes/ScreenWidgets.h"
#include "tween/TweenManager.h"
#include "ui/AnimationClip.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectMask.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "ui/UiMeshes.h"
#include "ui/UiTheme.h"
#include "ui/game/GamePassPage.h"
#include "ui/pages/FoodGiftPage.h"
#include "ui/pages/FoodPage.h"
#include "ui/pages/FoodPageFoodFrame.h"
#include "ui/pages/PageManager.h"
#include "ui/pages/SettingPage.h"
#include "ui/pages/SlidePanel.h"
#include "ui/pages/UITouch.h"

namespace {

using namespace widgets;

// One settings row: a round icon chip, the name, and the switch at the right;
// the whole row is the button, so a thumb anywhere on it flips the switch.
ff::Button *SettingRow(ff::Node *panel, const char *name, const char *caption, IconKind icon, Color chip, float y,
                       ff::Image *&switchImg) {
  ff::Node *row = UiElement(panel, name, {0.5f, 0.5f}, {820, 190}, {0, y});
  auto *face = row->AddComponent<ff::Image>();
  face->SetCornerRadius(60);
  face->SetColor(UiTheme::kCreamDark);
  face->SetOutline(ff::Color::Hex(0xE8CFA6), 5);
  ff::Node *chipNode = UiElement(row, "Chip", {0, 0.5f}, {130, 130}, {36, 0});
  auto *chipImg = chipNode->AddComponent<ff::Image>();
  chipImg->SetShape(ff::ImageShape::Circle);
  chipImg->SetColor(chip);
  chipImg->SetRaycastTarget(false);
  Icon(chipNode, icon, 86);
  ff::Text *t = Label(row, "Caption", caption, 62, {370, 120}, {196, 0}, UiTheme::kChocolate, {0, 0.5f});
  t->SetAlignment(ff::TextAnchor::MiddleLeft);
  switchImg = UiElement(row, "Switch", {1, 0.5f}, {210, 210}, {-24, 0})->AddComponent<ff::Image>();
  switchImg->SetRaycastTarget(false);
  return row->AddComponent<ff::Button>();
}

// The language row: the language's short code on the chip, the row's name, and the
// language in its own words at the right; a tap moves on to the next language.
ff::Button *LanguageRow(ff::Node *panel, SettingPage *page) {
  ff::Image *unused = nullptr;
  ff::Button *row = SettingRow(panel, "LanguageRow", "settings.language", IconKind::Star, UiTheme::kLeaf, -250, unused);
  ff::Node &n = row->GetNode();
  n.Find("Switch")->SetActive(false);
  // The chip shows the code in place of an icon.
  n.Find("Chip")->Find(ff::Icons::Name(IconKind::Star))->SetActive(false);
  page->languageCodeText = Label(n.Find("Chip"), "Code", "", 50, {120, 80}, {0, 2}, UiTheme::kWhite);
  page->languageCodeText->SetOutline(UiTheme::kLeafDark, 4);
  n.Find("Caption")->GetComponent<ff::RectTransform>()->SetSizeDelta({260, 120});
  page->languageNameText = Label(&n, "Value", "", 52, {340, 120}, {-34, 0}, UiTheme::kChocolate, {1, 0.5f});
  page->languageNameText->Rect()->SetPivot({1, 0.5f});
  page->languageNameText->SetAlignment(ff::TextAnchor::MiddleRight);
  return row;
}

SettingPage *BuildSettingPage(ff::Node *canvasNode) {
  ff::Node *pageNode = Stretched(canvasNode, "SettingPage");
  auto *page = pageNode->AddComponent<SettingPage>();
  auto *slide = pageNode->AddComponent<SlidePanel>();
  page->slide = slide;
  slide->side = -1;
  slide->tweenId = "settingPageTween";
  ff::Node *content = Stretched(pageNode, "content");
  slide->content = content;
  slide->bg = Backdrop(content, page->coverTouch);

  ff::Node *root = UiElement(content, "boardRoot", {0.5f, 0.5f}, {940, 860}, {0, 60});
  slide->boardRoot = root;
  auto *card = Panel(root, UiTheme::kCream, UiTheme::kCornerRadius * 1.5f, true);
  card->SetOutline(UiTheme::kChocolateSoft, 6);
  page->panelTouch = root->AddComponent<UITouch>();
  Ribbon(root, "settings.title", UiTheme::kChocolateSoft, UiTheme::kChocolate);

  page->switchOpen = ff::Icons::Drawer(IconKind::SwitchOn);
  page->switchClose = ff::Icons::Drawer(IconKind::SwitchOff);
  SettingRow(root, "SoundRow", "settings.sound", IconKind::SpeakerOn, UiTheme::kMustard, 170, page->soundSwitchImg)
      ->OnClick()
      .AddListener([page] { page->OnSoundBtnClick(); });
  SettingRow(root, "VibrationRow", "settings.vibration", IconKind::Vibration, UiTheme::kTomato, -40, page->vibrateSwitchImg)
      ->OnClick()
      .AddListener([page] { page->OnVibrationClick(); });
  LanguageRow(root, page)->OnClick().AddListener([page] { page->OnLanguageClick(); });
  ff::Text *credit =
      Label(root, "Credit", "Flip Feast", UiTheme::kSmallSize, {600, 60}, {0, -392}, UiTheme::kChocolateSoft);
  credit->SetRaycastTarget(false);
  SwipeHint(root, "settings.swipeToClose", {0, -500});

  // Both surfaces follow a drag; a tap on the backdrop (a release without a
  // drag) closes the page at once.
  for (UITouch *t : {page->coverTouch, page->panelTouch}) {
    slide->touches.push_back(t);
    t->OnBeginSlider().AddListener([page] { page->OnCloseBeginSlide(); });
    t->OnSlider().AddListener([page] { page->OnCloseSlide(); });
    t->OnEndSlider().AddListener([page] { page->OnCloseEndSlide(); });
  }
  UITouch *cover = page->coverTouch;
  cover->OnTouchUp().AddListener([page, cover] {
    if (!cover->OnTouchUp().eventData.dragging) page->OnPanelCloseEndSlide();
  });
  content->SetActive(false);
  return page;
}

// ---- food collection ----

constexpr int kTileColumns = 4;
// Canvas units kept free under the food page for the ad banner strip (150).
constexpr float kBannerReserve = 170;
// The centre line of the header row (bar and coins), down from the panel's top.
constexpr float kHeaderY = -140;
constexpr float kTilePitchX = 236;
constexpr float kTilePitchY = 262;
constexpr float kTileSize = 218;
// A food model is about one unit across; a holder of this scale shows it this
// many canvas units wide. The tilt shows its top and its thickness as it turns.
constexpr float kTileFood = 150;
constexpr ff::Vec3 kFoodTilt{-24, 0, 0};

// One tile: a white rounded card with the model on a tilted turntable, the
// food's name under it when owned, and a lock badge when not.
FoodPageFoodFrame *FoodTile(ff::Node *parent) {
  const int i = static_cast<int>(parent->ChildCount());
  const float x = (i % kTileColumns - (kTileColumns - 1) * 0.5f) * kTilePitchX;
  const float y = -(i / kTileColumns) * kTilePitchY - kTilePitchY * 0.5f - 10;
  ff::Node *tile = UiElement(parent, "FoodFrame", {0.5f, 1}, {kTileSize, kTileSize + 24}, {x, y});
  tile->GetComponent<ff::RectTransform>()->SetPivot({0.5f, 0.5f});
  auto *frame = tile->AddComponent<FoodPageFoodFrame>();
  ff::Node *bg = Stretched(tile, "whiteBg");
  auto *bgImg = bg->AddComponent<ff::Image>();
  bgImg->SetCornerRadius(40);
  bgImg->SetColor(UiTheme::kWhite);
  bgImg->SetGradient(ff::Color(1, 1, 1, 1), ff::Color::Hex(0xFBEEDC));
  bgImg->SetShadow(UiTheme::kShadow, {0, -8}, 14);
  bgImg->SetRaycastTarget(false);
  frame->whiteBg = bg;
  ff::Node *tilt = UiElement(tile, "Turntable", {0.5f, 0.5f}, {kTileFood, kTileFood}, {0, 18});
  // The model draws over the card, so its pass sits on the turntable, after the card.
  tilt->AddComponent<ff::UiMeshes>(1u << ApplicationModel::UI_LAYER);
  tilt->SetLocalScale(ff::Vec3(kTileFood));
  tilt->SetLocalEulerAngles(kFoodTilt);
  frame->foodRoot = tilt->CreateChild("foodRoot");
  frame->nameText = Label(tile, "Name", "", 30, {kTileSize - 16, 44}, {0, 14}, UiTheme::kChocolate, {0.5f, 0});
  frame->nameText->SetRaycastTarget(false);
  ff::Node *badge = UiElement(tile, "Lock", {1, 1}, {70, 70}, {-6, -6});
  auto *badgeImg = badge->AddComponent<ff::Image>();
  badgeImg->SetShape(ff::ImageShape::Circle);
  badgeImg->SetColor(UiTheme::kChocolateSoft);
  badgeImg->SetOutline(UiTheme::kWhite, 5);
  badgeImg->SetRaycastTarget(false);
  Icon(badge, IconKind::Lock, 42);
  frame->lockBadge = badge;
  return frame;
}

// A small "loading" badge in a button's corner: a mustard disc with three dots.
ff::Node *LoadingBadge(ff::Node *button) {
  ff::Node *loading = UiElement(button, "LoadReward", {1, 1}, {84, 84}, {10, 16});
  auto *img = loading->AddComponent<ff::Image>();
  img->SetShape(ff::ImageShape::Circle);
  img->SetColor(UiTheme::kMustard);
  img->SetOutline(UiTheme::kWhite, 7);
  img->SetRaycastTarget(false);
  Label(loading, "Dots", "...", 44, {84, 60}, {0, 8}, UiTheme::kChocolate)->SetRaycastTarget(false);
  // Turning slowly, so it reads as waiting (a hidden node costs nothing).
  ff::Tweens()
      .LocalRotate(loading, {0, 0, -360}, 2.4f, ff::RotateMode::FastBeyond360)
      .SetEase(ff::Ease::Linear)
      .SetLoops(-1, ff::LoopType::Restart);
  return loading;
}

void BindSlide(UITouch *t, FoodPage *page) {
  t->OnBeginSlider().AddListener([page] { page->OnCloseBeginSlide(); });
  t->OnSlider().AddListener([page] { page->OnCloseSlide(); });
  t->OnEndSlider().AddListener([page] { page->OnCloseEndSlide(); });
}

FoodPage *BuildFoodPage(ff::Node *canvasNode) {
  ff::Node *pageNode = Stretched(canvasNode, "FoodPage");
  auto *page = pageNode->AddComponent<FoodPage>();
  auto *slide = pageNode->AddComponent<SlidePanel>();
  page->slide = slide;
  slide->side = 1;
  slide->tweenId = FoodPage::kTweenId;
  slide->onClosed = [page] { page->Close(); };
  ff::Node *content = Stretched(pageNode, "content");
  slide->content = content;
  UITouch *cover = nullptr;
  slide->bg = Backdrop(content, cover);
  BindSlide(cover, page);
  cover->OnTouchUp().AddListener([page, cover] {
    if (!cover->OnTouchUp().eventData.dragging) page->OnPanelCloseEndSlide();
  });

  // The panel: the whole screen between the notch and the ad banner strip, cream
  // with a mustard rim.
  ff::Node *root = Inset(content, "boardRoot", 24, kBannerReserve, 24, 150);
  slide->boardRoot = root;
  auto *card = Panel(root, UiTheme::kCream, UiTheme::kCornerRadius * 1.5f, true);
  card->SetOutline(UiTheme::kMustardDark, 6);
  BindSlide(root->AddComponent<UITouch>(), page);
  Ribbon(root, "foods.title", UiTheme::kTomato, UiTheme::kTomatoDark);
  // The ribbon straddles the panel's top edge, so the header row has room.
  ff::RectTransform::Of(root->FindInDescendants("Ribbon"))->SetAnchoredPosition({0, 72});

  // Coins, top right, in line with the bar.
  ff::Node *coins = UiElement(root, "Coins", {1, 1}, {300, 96}, {-36, kHeaderY + 48});
  Panel(coins, UiTheme::kChocolate, 48);
  page->titleMoney = &Icon(coins, IconKind::Coin, 112, {-130, 0})->GetNode();
  page->titleMoneyText = Label(coins, "Count", "0", 56, {200, 90}, {30, 4}, UiTheme::kWhite);

  // The collection bar: a track, its fill, a burger marker riding the fill's
  // end, and the owned / total count.
  ff::Node *bar = UiElement(root, "Process", {0, 1}, {560, 52}, {70, kHeaderY + 26});
  auto *track = bar->AddComponent<ff::Image>();
  track->SetCornerRadius(26);
  track->SetColor(UiTheme::kCreamDark);
  track->SetOutline(ff::Color::Hex(0xE8CFA6), 5);
  track->SetRaycastTarget(false);
  ff::Node *fill = Stretched(bar, "Fill");
  page->procressFill = fill->AddComponent<ff::Image>();
  page->procressFill->SetCornerRadius(26);
  page->procressFill->SetColor(UiTheme::kMustard);
  page->procressFill->SetGradient(ff::Color::Hex(0xFFE066), UiTheme::kMustard);
  page->procressFill->SetRaycastTarget(false);
  page->processStart = UiElement(bar, "processStart", {0.5f, 0.5f}, {0, 0}, {-280, 0});
  page->processEnd = UiElement(bar, "processEnd", {0.5f, 0.5f}, {0, 0}, {280, 0});
  ff::Node *marker = UiElement(bar, "procress", {0.5f, 0.5f}, {96, 96}, {-280, 0});
  auto *markerImg = marker->AddComponent<ff::Image>();
  markerImg->SetShape(ff::ImageShape::Circle);
  markerImg->SetColor(UiTheme::kWhite);
  markerImg->SetOutline(UiTheme::kMustardDark, 6);
  markerImg->SetShadow(UiTheme::kShadow, {0, -6}, 10);
  markerImg->SetRaycastTarget(false);
  Icon(marker, IconKind::Food, 64);
  page->procress = marker;
  page->procressText =
      Label(root, "procressText", "0/0", 48, {560, 64}, {70, kHeaderY - 58}, UiTheme::kChocolate, {0, 1});

  // The tiles, four to a row, in a vertical scroll view.
  ff::Node *viewport = Inset(root, "Viewport", 20, 330, 20, -kHeaderY + 140);
  viewport->AddComponent<ff::Image>()->SetColor({1, 1, 1, 0});
  viewport->AddComponent<ff::RectMask>();
  auto *scroll = viewport->AddComponent<ff::ScrollRect>();
  scroll->SetAxes(false, true);
  BindSlide(viewport->AddComponent<UITouch>(), page);
  ff::Node *list = UiElement(viewport, "scollContent", {0.5f, 1}, {kTileColumns * kTilePitchX, 0});
  page->scollContent = list;
  page->viewport = viewport;
  scroll->SetContent(ff::RectTransform::Of(list));
  page->foodFrameTemplate = FoodTile;  // the tiles are made when the page first opens
  const int rows = (static_cast<int>(ApplicationModel::foodList.size()) + kTileColumns - 1) / kTileColumns;
  ff::RectTransform::Of(list)->SetSizeDelta({kTileColumns * kTilePitchX, rows * kTilePitchY + 30});

  // The two buttons under the tiles: a random food for coins, and 150 coins for
  // a video.
  ff::Button *buy =
      PillButton(root, "ObtainFoodBtn", {0.5f, 0}, {470, 170}, {-250, 120}, UiTheme::kTomato, UiTheme::kTomatoDark);
  ff::Text *buyCaption = Label(&buy->GetNode(), "Caption", "foods.random", 44, {420, 60}, {0, 34}, UiTheme::kWhite);
  buyCaption->SetOutline(UiTheme::kTomatoDark, 5);
  Icon(&buy->GetNode(), IconKind::Coin, 64, {-60, -28});
  page->obtainFoodMoneyText = Label(&buy->GetNode(), "Price", "150", 56, {200, 70}, {40, -26}, UiTheme::kWhite);
  page->obtainFoodMoneyText->SetOutline(UiTheme::kTomatoDark, 5);
  ff::Node *coverNode = Stretched(&buy->GetNode(), "ObtainFoodCover");
  auto *coverImg = coverNode->AddComponent<ff::Image>();
  coverImg->SetCornerRadius(85);
  coverImg->SetColor(Color(0.42f, 0.36f, 0.32f, 0.72f));
  coverImg->SetRaycastTarget(false);
  // A lock badge in the corner, as the video button wears its loading badge, so
  // the price stays readable under the cover.
  ff::Node *lockDisc = UiElement(coverNode, "Lock", {0, 1}, {84, 84}, {-10, 16});
  auto *lockImg = lockDisc->AddComponent<ff::Image>();
  lockImg->SetShape(ff::ImageShape::Circle);
  lockImg->SetColor(UiTheme::kChocolate);
  lockImg->SetOutline(UiTheme::kWhite, 7);
  lockImg->SetRaycastTarget(false);
  Icon(lockDisc, IconKind::Lock, 48);
  page->obtainFoodCover = coverNode;
  page->obtainFoodBtn = buy;
  buy->OnClick().AddListener([page] { page->OnObtainBtnClick(); });

  ff::Button *video =
      PillButton(root, "ObtainMoneyVideoBtn", {0.5f, 0}, {420, 170}, {240, 120}, UiTheme::kLeaf, UiTheme::kLeafDark);
  Icon(&video->GetNode(), IconKind::Video, 76, {-130, 0});
  page->obtainVideoMoneyImage = &Icon(&video->GetNode(), IconKind::Coin, 70, {-40, 0})->GetNode();
  page->obtainMoneyVideoText = Label(&video->GetNode(), "Amount", "+150", 62, {190, 80}, {90, 4}, UiTheme::kWhite);
  page->obtainMoneyVideoText->SetOutline(UiTheme::kLeafDark, 5);
  page->obtainMoneyVideoBtnLoadReward = LoadingBadge(&video->GetNode());
  page->obtainMoneyVideoBtn = video;
  video->OnClick().AddListener([page] { page->OnVideoBtnClick(); });
  SwipeHint(root, "foods.swipeToClose", {0, 0});
  if (auto *hint = root->FindInDescendants("SwipeHint")) {
    auto *r = ff::RectTransform::Of(hint);
    r->SetAnchor({0.5f, 0});
    r->SetAnchoredPosition({0, 22});
    hint->GetComponent<ff::Text>()->SetColor(UiTheme::kChocolateSoft);
    hint->GetComponent<ff::Text>()->SetShadow({0, 0, 0, 0}, {0, 0});
  }
  content->SetActive(false);
  return page;
}

// Opens the screen named by --page once the first level is laid out (a desktop
// and screenshot aid), then removes itself.
class PageOpener : public ff::Component {
 public:
  explicit PageOpener(std::string page) : page_(std::move(page)) {}
  void Update() override {
    GameManager *gm = GameManager::Instance();
    PageManager *pm = PageManager::Instance();
    // The level's pieces are placed (not only the lock free): the board's own first
    // frame comes before the page.
    if (!gm || !pm || !gm->AcceptsInput() || gm->Level().FoodList().empty()) return;
    if (page_ == "settings" && pm->settingPage) pm->settingPage->Open();
    if ((page_ == "food" || page_ == "gift") && pm->foodPage) pm->foodPage->Open();
    if (page_ == "gift" && pm->foodGiftPage) {
      // Enough coins for the first price, so the purchase goes through.
      UserDataModel &user = ApplicationModel::User();
      user.SetMoneyCount(std::max(user.MoneyCount(), user.UnlockFoodInFoodPageCostMoney()));
      pm->foodGiftPage->Open();
    }
    ff::Component::Destroy(this);
  }

 private:
  std::string page_;
};

}  // namespace

void GameSceneMenus::Build(ff::Scene &scene, ff::Node *canvasNode, PageManager *pages) {
  pages->settingPage = BuildSettingPage(canvasNode);
  pages->foodPage = BuildFoodPage(canvasNode);
  pages->foodGiftPage = BuildFoodGiftPage(canvasNode);
  // The level-complete screen's "New food" button opens the collection over it.
  if (pages->gamePassPage) pages->gamePassPage->openFoodPage = [food = pages->foodPage] { food->Open(); };
  // Coins fly over every page, these too.
  if (pages->flyCoin) pages->flyCoin->GetNode().SetSiblingIndex(static_cast<int>(canvasNode->ChildCount()) - 1);
  if (ff::App *app = ff::App::CurrentOrNull(); app && !app->Options().page.empty())
    scene.CreateNode("PageOpener")->AddComponent<PageOpener>(app->Options().page);
}
