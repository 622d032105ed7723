#include "scenes/GameScenePages.h"
#include "scenes/GameSceneUi.h"

#include "presentation/UiElement.h"
#include "scenes/ScreenWidgets.h"

#include <cmath>
#include <string>

#include "game/GameManager.h"
#include "model/ApplicationModel.h"
#include "model/PendingCoins.h"
#include "platform/App.h"
#include "presentation/FlyCoinManager.h"
#include "presentation/ObjectPool.h"
#include "presentation/icons/Icons.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "tween/TweenManager.h"
#include "ui/AnimationClip.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiMeshes.h"
#include "ui/UiTheme.h"
#include "ui/game/GamePageKey.h"
#include "ui/game/GamePassPage.h"
#include "ui/game/GamePassPageFoodReward.h"
#include "ui/game/GamePassPageFoodSchedule.h"
#include "ui/pages/GameKeyRewardPage.h"
#include "ui/pages/GameSurpriseGiftPage.h"
#include "ui/pages/KeyRewardBoxController.h"
#include "ui/pages/PageManager.h"

namespace {

using ff::Color;
using ff::IconKind;
using ff::UiTheme;
using ff::Vec2;
using widgets::Icon;
using widgets::Label;
using widgets::Stretched;

// A food model is about one unit across: a holder of this scale shows it this many
// canvas units wide, tilted back so its top and its thickness show.
constexpr float kFoodShow = 230;
constexpr ff::Vec3 kFoodTilt{-28, 0, 0};

ff::Image* Panel(ff::Node* n, Color face, float radius, bool shadow = true) {
  auto* img = n->AddComponent<ff::Image>();
  img->SetCornerRadius(radius);
  img->SetColor(face);
  if (shadow) img->SetShadow(UiTheme::kShadow, {0, -14}, 26);
  img->SetRaycastTarget(false);
  return img;
}

// A chunky pill button: a glossy face over a darker lip, a white bold caption and an
// optional icon before it.
ff::Button* PillButton(ff::Node* parent, const char* name, const std::string& caption, Vec2 size, Vec2 position,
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
void CoinCounter(ff::Node* content, const char* bar, const ff::Node* canvasNode, ff::Node*& icon, ff::Text*& text,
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

ff::Image* Backdrop(ff::Node* parent, float alpha) {
  auto* img = Stretched(parent, "Backdrop")->AddComponent<ff::Image>();
  img->SetColor(Color(UiTheme::kBackdrop.r, UiTheme::kBackdrop.g, UiTheme::kBackdrop.b, alpha));
  return img;  // a raycast target: nothing below takes a tap while the page is open
}

// A holder for one food model, drawn at its place in the page by its own UiMeshes.
ff::Node* FoodHolder(ff::Node* parent, const char* name, Vec2 position, float size = kFoodShow) {
  ff::Node* n = UiElement(parent, name, {0.5f, 0.5f}, {size, size}, position);
  n->AddComponent<ff::UiMeshes>(1u << ApplicationModel::UI_LAYER);
  n->SetLocalScale(ff::Vec3(size));
  n->SetLocalEulerAngles(kFoodTilt);
  return n;
}

// Slow turning rays behind a prize: a soft glow with stars, spinning for as long as the
// game runs (a hidden node costs nothing to draw).
ff::Node* Glow(ff::Node* parent, const char* name, Vec2 position, float size) {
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

GamePassPageFoodReward* BuildFoodReward(ff::Node* canvasNode) {
  ff::Node* pageNode = Stretched(canvasNode, "GamePassPageFoodReward");
  auto* page = pageNode->AddComponent<GamePassPageFoodReward>();
  ff::Node* content = Stretched(pageNode, "content");
  page->content = content;
  Backdrop(content, 0.6f);
  ff::Node* root = UiElement(content, "root", {0.5f, 0.5f}, {900, 1120}, {0, 40});
  page->root = root;
  Panel(root, UiTheme::kCream, UiTheme::kCornerRadius * 1.5f);
  ff::Node* ribbon = UiElement(root, "Ribbon", {0.5f, 1}, {760, 150}, {0, 0});
  Panel(ribbon, UiTheme::kTomato, 75);
  ff::Text* title = Label(ribbon, "Title", "reward.newFood", 84, {700, 140}, {0, 6}, UiTheme::kWhite);
  title->SetOutline(UiTheme::kTomatoDark, 6);
  Glow(root, "Glow", {0, 170}, 560);
  ff::Node* stand = UiElement(root, "Stand", {0.5f, 0.5f}, {420, 120}, {0, 40});
  auto* standImg = stand->AddComponent<ff::Image>();
  standImg->SetShape(ff::ImageShape::Circle);
  standImg->SetColor(UiTheme::kCreamDark);
  standImg->SetRaycastTarget(false);
  page->foodRoot = FoodHolder(root, "foodRoot", {0, 150}, 300);
  page->foodNameText = Label(root, "FoodName", "", 76, {820, 110}, {0, -90}, UiTheme::kChocolate);
  page->obtainBtn = PillButton(root, "ObtainBtn", "reward.getIt", {560, 170}, {0, -260}, UiTheme::kLeaf, UiTheme::kLeafDark,
                               IconKind::Video, true);
  page->obtainBtn->OnClick().AddListener([page] { page->OnObtainBtnClick(); });
  ff::Node* loading = UiElement(&page->obtainBtn->GetNode(), "Loading", {1, 1}, {80, 80}, {-10, -10});
  auto* spinner = loading->AddComponent<ff::Image>();
  spinner->SetShape(ff::ImageShape::Circle);
  spinner->SetColor(UiTheme::kMustard);
  spinner->SetOutline(UiTheme::kWhite, 8);
  spinner->SetRaycastTarget(false);
  Label(loading, "Dots", "...", 40, {80, 60}, {0, 6}, UiTheme::kChocolate);
  page->loadingRewardAd = loading;
  // On the card under the button: below it, it would lie on the level-complete screen's
  // own buttons.
  ff::Node* noThanks = UiElement(root, "NoThanks", {0.5f, 0.5f}, {420, 100}, {0, -430});
  page->noThanksText = Label(noThanks, "Text", "reward.noThanks", 54, {420, 100}, {0, 0}, UiTheme::kChocolateSoft);
  auto* hit = noThanks->AddComponent<ff::Image>();
  hit->SetColor({1, 1, 1, 0});  // the text is the control: a clear hit area around it
  noThanks->AddComponent<ff::Button>()->OnClick().AddListener([page] { page->OnNoThanksBtnClick(); });
  content->SetActive(false);
  return page;
}

GamePassPage* BuildPassPage(ff::Node* canvasNode) {
  ff::Node* pageNode = Stretched(canvasNode, "GamePassPage");
  auto* page = pageNode->AddComponent<GamePassPage>();
  ff::Node* content = Stretched(pageNode, "content");
  page->content = content;
  Backdrop(content, 0.72f);

  CoinCounter(content, "titleGroup", canvasNode, page->titleMoneyImage, page->titleMoney, &page->titleGroup);

  // A little below the middle: the ribbon stays clear of the coin counter above.
  page->passGroup = UiElement(content, "passGroup", {0.5f, 0.5f}, {920, 1460}, {0, -30});
  ff::Node* card = page->passGroup;
  Panel(card, UiTheme::kCream, UiTheme::kCornerRadius * 1.5f);
  ff::Node* ribbon = UiElement(card, "Ribbon", {0.5f, 1}, {820, 160}, {0, 10});
  Panel(ribbon, UiTheme::kTomato, 80);
  ff::Text* title = Label(ribbon, "Title", "pass.title", 80, {780, 150}, {0, 6}, UiTheme::kWhite);
  title->SetOutline(UiTheme::kTomatoDark, 6);
  for (int i = 0; i < 3; ++i) {
    ff::Image* star = Icon(card, IconKind::Star, i == 1 ? 170 : 130, {(i - 1) * 180.0f, i == 1 ? 470.0f : 440.0f});
    star->SetColor(UiTheme::kMustard);
  }

  page->openEffect = Glow(card, "openEffect", {0, 240}, 400);
  page->rewardMoney = UiElement(card, "rewardMoney", {0.5f, 0.5f}, {560, 200}, {0, 230});
  page->rewardMoneyImage = &Icon(page->rewardMoney, IconKind::Coin, 170, {-130, 0})->GetNode();
  page->rewardMoneyText = Label(page->rewardMoney, "Amount", "+30", 120, {320, 180}, {90, 6}, UiTheme::kMustard);
  page->rewardMoneyText->SetOutline(UiTheme::kChocolate, 8);

  page->collectMoneyBtn = PillButton(card, "CollectBtn", "pass.collect", {560, 170}, {0, -460}, UiTheme::kLeaf,
                                     UiTheme::kLeafDark, IconKind::Coin, true);
  page->collectMoneyBtn->OnClick().AddListener([page] { page->OnNormalCollectBtnClick(); });
  page->openFoodPageBtn = PillButton(card, "OpenFoodPageBtn", "pass.newFood", {480, 140}, {0, -640}, UiTheme::kMustard,
                                     UiTheme::kMustardDark, IconKind::Food, true);
  page->openFoodPageBtn->OnClick().AddListener([page] { page->OnOpenFoodPageBtnClick(); });

  // The schedule panel: the reward food on its stand, the bar and the percent.
  ff::Node* panelNode = UiElement(card, "GamePassPageFoodSchedule", {0.5f, 0.5f}, {800, 420}, {0, -110});
  auto* schedule = panelNode->AddComponent<GamePassPageFoodSchedule>();
  Panel(panelNode, UiTheme::kCreamDark, UiTheme::kCornerRadius, false);
  Label(panelNode, "Caption", "pass.nextReward", 50, {500, 70}, {120, 150}, UiTheme::kChocolateSoft);
  ff::Node* stand = UiElement(panelNode, "Stand", {0.5f, 0.5f}, {250, 80}, {-250, -70});
  auto* standImg = stand->AddComponent<ff::Image>();
  standImg->SetShape(ff::ImageShape::Circle);
  standImg->SetColor(Color::Hex(0xE8CFA6));
  standImg->SetRaycastTarget(false);
  schedule->foodRoot = FoodHolder(panelNode, "foodRoot", {-250, 10}, 210);
  schedule->procressRoot = UiElement(panelNode, "procressRoot", {0.5f, 0.5f}, {470, 90}, {120, 10});
  Panel(schedule->procressRoot, UiTheme::kWhite, 45, false)->SetOutline(UiTheme::kChocolateSoft, 6);
  ff::Node* fill = UiElement(schedule->procressRoot, "Fill", {0.5f, 0.5f}, {450, 70});
  schedule->procressImage = fill->AddComponent<ff::Image>();
  schedule->procressImage->SetCornerRadius(35);
  schedule->procressImage->SetColor(UiTheme::kMustard);
  schedule->procressImage->SetGradient(Color(1.1f, 1.1f, 1.1f, 1), Color(0.85f, 0.85f, 0.85f, 1));
  schedule->procressImage->SetRaycastTarget(false);
  schedule->procressImage->SetFillAmount(0);
  schedule->percentText = Label(panelNode, "Percent", "0%", 64, {300, 80}, {120, -90}, UiTheme::kChocolate);
  panelNode->SetActive(false);
  page->foodSchedule = schedule;

  content->SetActive(false);
  return page;
}

// Chest pictures: closed at rest, and opening (a shake and a jump before the lid goes).
void ChestClips(ff::Animator* animator) {
  ff::AnimationClip rest;
  rest.Track("art", ff::AnimProperty::LocalEuler) << ff::Key(0, ff::Vec3(0));
  rest.Track("art", ff::AnimProperty::LocalScale) << ff::Key(0, ff::Vec3(1));
  animator->AddState("Take 001", rest);
  ff::AnimationClip open;
  auto& turn = open.Track("art", ff::AnimProperty::LocalEuler);
  for (int i = 0; i <= 6; ++i) turn << ff::Key(i * 0.08f, ff::Vec3(0, 0, i % 2 ? 12.0f : -12.0f) * (i == 0 || i == 6 ? 0.0f : 1.0f));
  open.Track("art", ff::AnimProperty::LocalScale)
      << ff::Key(0, ff::Vec3(1)) << ff::Key(0.48f, ff::Vec3(1.05f)) << ff::Key(0.6f, ff::Vec3(1.3f, 0.8f, 1))
      << ff::Key(0.7f, ff::Vec3(1.4f));
  animator->AddState("Take 004", open);
}

GameKeyRewardPage* BuildKeyRoom(ff::Node* canvasNode) {
  ff::Node* pageNode = Stretched(canvasNode, "GameKeyRewardPage");
  auto* page = pageNode->AddComponent<GameKeyRewardPage>();
  ff::Node* content = Stretched(pageNode, "content");
  page->content = content;
  auto* bg = Stretched(content, "Background")->AddComponent<ff::Image>();
  bg->SetColor(Color::Hex(0x6B3A22));
  bg->SetGradient(Color(1.25f, 1.25f, 1.25f, 1), Color(0.8f, 0.8f, 0.8f, 1));

  CoinCounter(content, "Top", canvasNode, page->titleMoneyImage, page->titleMoneyNumber);

  // The best prize banner: a food on show, or the 100-coin badge.
  ff::Node* banner = UiElement(content, "BestPrize", {0.5f, 1}, {860, 330}, {0, -260});
  GameSceneUi::DropUnderNotch(banner, canvasNode);
  Panel(banner, UiTheme::kCream, UiTheme::kCornerRadius * 1.5f);
  Label(banner, "Caption", "chests.bestPrize", 60, {420, 90}, {150, 80}, UiTheme::kTomato)->SetOutline(UiTheme::kCream, 4);
  Label(banner, "Hint", "chests.hint", 40, {460, 70}, {150, -10}, UiTheme::kChocolateSoft);
  ff::Node* prizeStand = UiElement(banner, "PrizeStand", {0.5f, 0.5f}, {270, 270}, {-250, 0});
  auto* standImg = prizeStand->AddComponent<ff::Image>();
  standImg->SetShape(ff::ImageShape::Circle);
  standImg->SetColor(Color(1, 0.86f, 0.4f, 0.5f));
  standImg->SetRaycastTarget(false);
  page->bestFoodRoot = FoodHolder(banner, "bestFoodRoot", {-250, 10}, 200);
  page->bestMoneyRoot = UiElement(banner, "bestMoneyRoot", {0.5f, 0.5f}, {280, 280}, {-250, 0});
  Icon(page->bestMoneyRoot, IconKind::Coin, 170, {0, 30});
  page->bestMoneyNumber = Label(page->bestMoneyRoot, "Number", "+100", 64, {260, 80}, {0, -90}, UiTheme::kMustard);
  page->bestMoneyNumber->SetOutline(UiTheme::kChocolate, 6);

  // Nine chests in a 3 x 3 grid.
  ff::Node* grid = UiElement(content, "Chests", {0.5f, 0.5f}, {900, 900}, {0, -100});
  for (int i = 0; i < GameKeyRewardPage::kBoxCount; ++i) {
    const Vec2 at{(i % 3 - 1) * 290.0f, (1 - i / 3) * 290.0f};
    ff::Node* cell = UiElement(grid, "Box", {0.5f, 0.5f}, {260, 260}, at);
    auto* box = cell->AddComponent<KeyRewardBoxController>();
    box->keyRewardController = page;
    auto* plate = cell->AddComponent<ff::Image>();
    plate->SetCornerRadius(40);
    plate->SetColor(Color(1, 1, 1, 0.08f));
    plate->SetRaycastTarget(false);
    ff::Node* selected = UiElement(cell, "selectedBg", {0.5f, 0.5f}, {280, 280});
    auto* selImg = selected->AddComponent<ff::Image>();
    selImg->SetShape(ff::ImageShape::Circle);
    selImg->SetColor(Color(1, 0.85f, 0.35f, 0.55f));
    selImg->SetRaycastTarget(false);
    box->selectedBg = selected;
    // The closed chest is the button: once it opens, its prize shows in full colour.
    box->box = UiElement(cell, "box", {0.5f, 0.5f}, {230, 230});
    ff::Node* art = UiElement(box->box, "art", {0.5f, 0.5f}, {230, 230});
    auto* chest = art->AddComponent<ff::Image>();
    chest->SetIcon(ff::Icons::Drawer(IconKind::Chest));
    chest->SetShadow(UiTheme::kShadow, {0, -10}, 16);
    box->boxBtn = box->box->AddComponent<ff::Button>();
    box->boxBtn->OnClick().AddListener([box] { box->OnBoxBtnClick(); });
    box->boxAnimator = box->box->AddComponent<ff::Animator>();
    ChestClips(box->boxAnimator);
    box->openBoxEffect = Glow(cell, "openBoxEffect", {0, 0}, 300);
    box->moneyRewardRoot = UiElement(cell, "moneyRewardRoot", {0.5f, 0.5f}, {240, 240});
    Icon(box->moneyRewardRoot, IconKind::Coin, 140, {0, 30});
    box->moneyNumberText = Label(box->moneyRewardRoot, "Number", "50", 64, {240, 80}, {0, -80}, UiTheme::kMustard);
    box->moneyNumberText->SetOutline(UiTheme::kChocolate, 6);
    box->rewardFoodRoot = FoodHolder(cell, "rewardFoodRoot", {0, 10}, 190);
    page->boxControllerList.push_back(box);
  }

  // The three key slots and, in their place once spent, the more-keys offer.
  page->keyRoot = UiElement(content, "keyRoot", {0.5f, 0}, {560, 180}, {0, 290});
  Panel(page->keyRoot, Color(0, 0, 0, 0.25f), 60, false);
  for (int i = 0; i < 3; ++i) {
    ff::Node* slot = UiElement(page->keyRoot, "Key", {0.5f, 0.5f}, {140, 140}, {(i - 1) * 165.0f, 0});
    auto* k = slot->AddComponent<GamePageKey>();
    k->keyBg = slot->AddComponent<ff::Image>();
    k->keyBg->SetCornerRadius(42);
    k->keyBg->SetRaycastTarget(false);
    k->key = Icon(slot, IconKind::Key, 100);
    // A gold key shows on a dark slot in a gold rim; a spent one leaves the slot dim.
    k->keySpriteBgObtain = {Color::Hex(0x6B4028), UiTheme::kChocolate, UiTheme::kMustard};
    k->keySpriteBgUnObtain = {Color::Hex(0x4A2A18), Color::Hex(0x3A2012), Color::Hex(0x6B4028)};
    k->keyIndex = i + 1;
    page->keyList.push_back(k);
  }
  page->obtainButton = PillButton(content, "ObtainBtn", "", {600, 170}, {0, 0}, UiTheme::kLeaf,
                                  UiTheme::kLeafDark, IconKind::Video, true);
  // The video refills the three key slots.
  LocalText::SetCount(page->obtainButton->GetNode().Find("Caption")->GetComponent<ff::Text>(), "chests.moreKeys", 3);
  ff::RectTransform::Of(&page->obtainButton->GetNode())->SetAnchor({0.5f, 0});
  ff::RectTransform::Of(&page->obtainButton->GetNode())->SetAnchoredPosition({0, 290});
  page->obtainButton->OnClick().AddListener([page] { page->OnObtainBtnClick(); });
  ff::Node* decline = UiElement(content, "NoThanksBtn", {0.5f, 0}, {420, 100}, {0, 140});
  page->noThanksText = Label(decline, "Text", "reward.noThanks", 54, {420, 100}, {0, 0}, UiTheme::kCream);
  decline->AddComponent<ff::Image>()->SetColor({1, 1, 1, 0});
  page->noThranksButton = decline->AddComponent<ff::Button>();
  page->noThranksButton->OnClick().AddListener([page] { page->OnNoThankBtnClick(); });
  page->nextButton = PillButton(content, "NextBtn", "chests.next", {520, 170}, {0, 0}, UiTheme::kTomato, UiTheme::kTomatoDark);
  ff::RectTransform::Of(&page->nextButton->GetNode())->SetAnchor({0.5f, 0});
  ff::RectTransform::Of(&page->nextButton->GetNode())->SetAnchoredPosition({0, 290});
  page->nextButton->OnClick().AddListener([page] { page->OnNextBtnClick(); });

  // The pop-up of a won food.
  page->rewardFoodPop = Stretched(content, "rewardFoodPop");
  Backdrop(page->rewardFoodPop, 0.7f);
  ff::Node* popCard = UiElement(page->rewardFoodPop, "Card", {0.5f, 0.5f}, {820, 900});
  Panel(popCard, UiTheme::kCream, UiTheme::kCornerRadius * 1.5f);
  ff::Node* popRibbon = UiElement(popCard, "Ribbon", {0.5f, 1}, {700, 150});
  Panel(popRibbon, UiTheme::kTomato, 75);
  Label(popRibbon, "Title", "reward.newFood", 80, {660, 140}, {0, 6}, UiTheme::kWhite)->SetOutline(UiTheme::kTomatoDark, 6);
  Glow(popCard, "Glow", {0, 90}, 520);
  page->rewardFoodRoot = FoodHolder(popCard, "rewardFoodRoot", {0, 90}, 300);
  page->rewardFoodName = Label(popCard, "FoodName", "", 72, {760, 110}, {0, -150}, UiTheme::kChocolate);
  page->rewardFoodPopOkBtn = PillButton(popCard, "OkBtn", "reward.great", {480, 160}, {0, -300}, UiTheme::kLeaf,
                                        UiTheme::kLeafDark, IconKind::Check, true);
  page->rewardFoodPopOkBtn->OnClick().AddListener([page] { page->OnRewardFoodPopOkBtnClick(); });
  page->rewardFoodPop->SetActive(false);

  content->SetActive(false);
  return page;
}

// The gift box: waiting, it sways; opening, it shakes harder and harder for two seconds.
void GiftClips(ff::Animator* animator) {
  ff::AnimationClip idle;
  idle.loop = true;
  idle.Track("art", ff::AnimProperty::LocalEuler)
      << ff::Key(0, ff::Vec3(0, 0, -4)) << ff::Key(0.8f, ff::Vec3(0, 0, 4)) << ff::Key(1.6f, ff::Vec3(0, 0, -4));
  animator->AddState("idle", idle);
  ff::AnimationClip anim;
  auto& shake = anim.Track("art", ff::AnimProperty::LocalEuler);
  const int swings = 20;
  for (int i = 0; i <= swings; ++i) {
    const float t = i * 0.1f, amp = 4 + 16 * (static_cast<float>(i) / swings);
    shake << ff::Key(t, ff::Vec3(0, 0, i == swings ? 0.0f : (i % 2 ? amp : -amp)));
  }
  anim.Track("art", ff::AnimProperty::LocalScale)
      << ff::Key(0, ff::Vec3(1)) << ff::Key(1.7f, ff::Vec3(1.1f)) << ff::Key(1.85f, ff::Vec3(1.25f, 0.85f, 1))
      << ff::Key(2.0f, ff::Vec3(1.35f));
  animator->AddState("anim", anim);
}

GameSurpriseGiftPage* BuildSurpriseGift(ff::Node* canvasNode) {
  ff::Node* pageNode = Stretched(canvasNode, "GameSurpriseGiftPage");
  auto* page = pageNode->AddComponent<GameSurpriseGiftPage>();
  ff::Node* content = Stretched(pageNode, "content");
  page->content = content;
  Backdrop(content, 0.85f);
  CoinCounter(content, "Top", canvasNode, page->titleMoneyImage, page->titleMoneyText);
  Panel(UiElement(content, "Card", {0.5f, 0.5f}, {920, 1340}, {0, 0}), UiTheme::kCream, UiTheme::kCornerRadius * 1.5f);
  ff::Node* ribbon = UiElement(content, "Ribbon", {0.5f, 0.5f}, {820, 160}, {0, 640});
  Panel(ribbon, UiTheme::kTomato, 80);
  Label(ribbon, "Title", "gift.title", 80, {780, 150}, {0, 6}, UiTheme::kWhite)->SetOutline(UiTheme::kTomatoDark, 6);

  page->surpriseGiftRoot = UiElement(content, "surpriseGiftRoot", {0.5f, 0.5f}, {700, 700}, {0, 120});
  page->lightParticleEffect = Glow(page->surpriseGiftRoot, "lightParticleEffect", {0, 0}, 720);
  // The gift box keeps its designer's scale of 120: it is laid out in units of 1/120.
  ff::Node* box = UiElement(page->surpriseGiftRoot, "GiftBox", {0.5f, 0.5f}, {4, 4});
  ff::Node* art = UiElement(box, "art", {0.5f, 0.5f}, {4, 4});
  auto* gift = art->AddComponent<ff::Image>();
  gift->SetIcon(ff::Icons::Drawer(IconKind::GiftBox));
  gift->SetShadow(UiTheme::kShadow, {0, -0.1f}, 0.15f);
  gift->SetRaycastTarget(true);
  page->giftBoxVideoBtn = box->AddComponent<ff::Button>();
  page->giftBoxVideoBtn->OnClick().AddListener([page] { page->OnVideoBtnClick(); });
  page->surpriseGiftBoxAnimator = box->AddComponent<ff::Animator>();
  GiftClips(page->surpriseGiftBoxAnimator);
  page->boomParticleEffect = UiElement(page->surpriseGiftRoot, "boomParticleEffect", {0.5f, 0.5f}, {640, 640});
  for (int i = 0; i < 12; ++i) {
    const float a = i * 30 * ff::kDeg2Rad;
    ff::Image* bit = Icon(page->boomParticleEffect, i % 3 ? IconKind::Star : IconKind::Coin, i % 2 ? 60 : 80,
                          {std::cos(a) * 280, std::sin(a) * 280});
    if (i % 3) bit->SetColor(i % 2 ? UiTheme::kMustard : UiTheme::kTomato);
  }
  page->surpriseFoodRoot = FoodHolder(content, "surpriseFoodRoot", {0, 140}, 330);
  page->foodGiftAnimator = page->surpriseFoodRoot->AddComponent<ff::Animator>();
  // Beside the holder, not in it: a new gift clears the holder's model.
  page->foodNameText = Label(content, "FoodName", "", 72, {760, 110}, {0, -250}, UiTheme::kChocolate);
  page->foodNameText->GetNode().SetActive(false);

  // The coin bonus: "+150" that the coin flight starts from.
  ff::Node* bonus = UiElement(content, "Bonus", {0.5f, 0.5f}, {560, 220}, {0, 120});
  ff::Node* coin = &Icon(bonus, IconKind::Coin, 200, {-130, 0})->GetNode();
  page->increaseMoney = coin;
  Label(bonus, "Amount", "+" + std::to_string(GameSurpriseGiftPage::kGiftCoins), 120, {320, 180}, {100, 6},
        UiTheme::kMustard)
      ->SetOutline(UiTheme::kChocolate, 8);
  bonus->SetActive(false);
  page->uiAnimator = content->AddComponent<ff::Animator>();
  ff::AnimationClip pop;
  pop.Track("Bonus", ff::AnimProperty::Active) << ff::Key(0, 1.0f, ff::AnimInterp::Step);
  pop.Track("Bonus", ff::AnimProperty::LocalScale)
      << ff::Key(0, ff::Vec3(0)) << ff::Key(0.3f, ff::Vec3(1.2f)) << ff::Key(0.45f, ff::Vec3(1));
  page->uiAnimator->AddState("SurpriseGifRewardBouns", pop);
  // Hidden again with each new opening.
  pop.tracks.clear();
  pop.Track("Bonus", ff::AnimProperty::Active) << ff::Key(0, 0.0f, ff::AnimInterp::Step);
  page->uiAnimator->AddState("hidden", pop);
  page->uiAnimator->SetDefaultState("hidden");

  page->videoBtn = PillButton(content, "VideoBtn", "gift.open", {560, 170}, {0, -420}, UiTheme::kLeaf, UiTheme::kLeafDark,
                              IconKind::Video, true);
  page->videoBtn->OnClick().AddListener([page] { page->OnVideoBtnClick(); });
  ff::Node* decline = UiElement(content, "NoThanksBtn", {0.5f, 0.5f}, {420, 100}, {0, -600});
  // On the card, so in the card's text colour (the other screens' declines lie on the dark).
  Label(decline, "Text", "reward.noThanks", 54, {420, 100}, {0, 0}, UiTheme::kChocolateSoft);
  decline->AddComponent<ff::Image>()->SetColor({1, 1, 1, 0});
  page->noThanksBtn = decline->AddComponent<ff::Button>();
  page->noThanksBtn->OnClick().AddListener([page] { page->OnNoThansBtnClick(); });
  page->claimBtn = PillButton(content, "ClaimBtn", "gift.claim", {520, 170}, {0, -420}, UiTheme::kTomato,
                              UiTheme::kTomatoDark, IconKind::Check, true);
  page->claimBtn->OnClick().AddListener([page] { page->OnClaimBtnClick(); });
  content->SetActive(false);
  return page;
}

FlyCoinManager* BuildCoinFlight(ff::Node* canvasNode) {
  ff::Node* n = Stretched(canvasNode, "FlyCoin");
  auto* fly = n->AddComponent<FlyCoinManager>();
  auto* pool = n->AddComponent<FlyCoinPool>();
  pool->initType = InitType::Custom;
  pool->parentTransform = n;
  pool->pooledAmount = 12;
  pool->pooledObject = [](ff::Node& coin) {
    coin.SetName("FlyCoin");
    coin.AddComponent<ff::RectTransform>()->SetSizeDelta({110, 110});
    auto* img = coin.AddComponent<ff::Image>();
    img->SetIcon(ff::Icons::Drawer(IconKind::Coin));
    img->SetShadow(UiTheme::kShadow, {0, -6}, 10);
    img->SetRaycastTarget(false);
  };
  fly->coinPool = pool;
  return fly;
}

}  // namespace

void GameScenePages::Build(ff::Scene& scene, ff::Node* canvasNode, PageManager* pages) {
  if (!pages) pages = PageManager::Instance();
  if (!pages) pages = scene.CreateNode("PageManager")->AddComponent<PageManager>();
  // A run cut short mid-payment pays what it promised, once.
  PendingCoins::Recover();

  GamePassPage* pass = BuildPassPage(canvasNode);
  pass->foodSchedule->foodReward = BuildFoodReward(canvasNode);
  pass->startNextLevel = [] {
    if (GameManager* board = GameManager::Instance()) board->StartGame();
  };
  pages->gamePassPage = pass;
  pages->keyRewardPage = BuildKeyRoom(canvasNode);
  pages->surpriseGiftPage = BuildSurpriseGift(canvasNode);
  pages->flyCoin = BuildCoinFlight(canvasNode);
}
