/*
 * Builds node trees under the canvas and connects them to page components: each builder adds a
 * component to a full-canvas node, lays out its widgets, stores pointers to them in the
 * component's public fields and points the button clicks at its methods. The two pages come back
 * with their content switched off, so building them shows nothing. Build then links the results,
 * giving the food page to the schedule panel and the rest to the page manager. The calls run from
 * the back layer to the front one, so their order is also the drawing order.
 */
#include "scenes/GameScenePages.h"
#include "scenes/GameSceneUi.h"

#include "presentation/UiElement.h"
#include "scenes/GameSceneChests.h"
#include "scenes/RewardScreenParts.h"
#include "scenes/ScreenWidgets.h"

#include <string>

#include "game/GameManager.h"
#include "model/PendingCoins.h"
#include "platform/App.h"
#include "presentation/FlyCoinManager.h"
#include "presentation/ObjectPool.h"
#include "presentation/icons/Icons.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiTheme.h"
#include "ui/game/GamePassPage.h"
#include "ui/game/GamePassPageFoodReward.h"
#include "ui/game/GamePassPageFoodSchedule.h"
#include "ui/pages/PageManager.h"

namespace {

using namespace rewardScreens;

// The component sits on the outer node, which stays active; only the content child is switched off
// at the end. Showing the page therefore means activating content, not the page node.
GamePassPageFoodReward* BuildFoodReward(ff::Node* canvasNode) {
  ff::Node* pageNode = Stretched(canvasNode, "GamePassPageFoodReward");
  auto* page = pageNode->AddComponent<GamePassPageFoodReward>();
  ff::Node* content = Stretched(pageNode, "content");
  page->content = content;
  Backdrop(content, 0.6f);
  ff::Node* root = UiElement(content, "root", {0.5f, 0.5f}, {900, 1120}, {0, 40});
  page->root = root;
  Panel(root, UiTheme::kCream, UiTheme::kCornerRadius * 1.5f);
  // Centred on the card's top edge, so half of its 150 units stand above the card. The corner
  // radius of 75 is half the height, which makes the ends fully round.
  ff::Node* ribbon = UiElement(root, "Ribbon", {0.5f, 1}, {760, 150}, {0, 0});
  Panel(ribbon, UiTheme::kTomato, 75);
  ff::Text* title = Label(ribbon, "Title", "reward.newFood", 84, {700, 140}, {0, 6}, UiTheme::kWhite);
  title->SetOutline(UiTheme::kTomatoDark, 6);
  Glow(root, "Glow", {0, 170}, 560);
  // Made before the food holder, so that the food is drawn in front of the stand.
  ff::Node* stand = UiElement(root, "Stand", {0.5f, 0.5f}, {420, 120}, {0, 40});
  auto* standImg = stand->AddComponent<ff::Image>();
  standImg->SetShape(ff::ImageShape::Circle);
  standImg->SetColor(UiTheme::kCreamDark);
  standImg->SetRaycastTarget(false);
  page->foodRoot = FoodHolder(root, "foodRoot", {0, 150}, 300);
  page->foodNameText = Label(root, "FoodName", "", 76, {820, 110}, {0, -90}, UiTheme::kChocolate);
  page->obtainBtn = PillButton(root, "ObtainBtn", "reward.getIt", {560, 170}, {0, -260}, UiTheme::kLeaf, UiTheme::kLeafDark,
                               IconKind::Video, true);
  // The listener keeps a bare pointer to the page. The button hangs below the page's own node;
  // moved to a node that outlives the page, it would call into a dead component.
  page->obtainBtn->OnClick().AddListener([page] { page->OnObtainBtnClick(); });
  // A child of the button, so it moves and hides with it. Its centre is 10 units in from the top
  // right corner and it is 80 wide, so it sticks out 30 past both edges.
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

  // The counter hangs from content and not from the card, so moving or scaling passGroup leaves it
  // where it is.
  CoinCounter(content, "titleGroup", canvasNode, page->titleMoneyImage, page->titleMoney, &page->titleGroup);

  // A little below the middle: the ribbon stays clear of the coin counter above.
  page->passGroup = UiElement(content, "passGroup", {0.5f, 0.5f}, {920, 1460}, {0, -30});
  // Positions below are measured from the card's centre, with y upwards. The rows are packed
  // closely: rewardMoney spans 330 down to 130 and the schedule panel 100 down to -320, so a
  // taller row needs its neighbours moved too.
  ff::Node* card = page->passGroup;
  Panel(card, UiTheme::kCream, UiTheme::kCornerRadius * 1.5f);
  ff::Node* ribbon = UiElement(card, "Ribbon", {0.5f, 1}, {820, 160}, {0, 10});
  Panel(ribbon, UiTheme::kTomato, 80);
  ff::Text* title = Label(ribbon, "Title", "pass.title", 80, {780, 150}, {0, 6}, UiTheme::kWhite);
  title->SetOutline(UiTheme::kTomatoDark, 6);
  // The middle star is larger and higher: i = 0, 1, 2 gives x = -180, 0, 180, with sizes 130, 170,
  // 130 and heights 440, 470, 440.
  for (int i = 0; i < 3; ++i) {
    ff::Image* star = Icon(card, IconKind::Star, i == 1 ? 170 : 130, {(i - 1) * 180.0f, i == 1 ? 470.0f : 440.0f});
    star->SetColor(UiTheme::kMustard);
  }

  // Created before rewardMoney, so the glow lies behind the coin and the amount.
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
  // Unlike the pages, this component sits on the very node that is switched off below. The panel
  // shows only when both its own node and the page's content are active.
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
  // The fill is 20 units smaller than its track each way, leaving a rim of 10 all round; its
  // radius of 35 is again half its height. Resize the two together.
  ff::Node* fill = UiElement(schedule->procressRoot, "Fill", {0.5f, 0.5f}, {450, 70});
  schedule->procressImage = fill->AddComponent<ff::Image>();
  schedule->procressImage->SetCornerRadius(35);
  schedule->procressImage->SetColor(UiTheme::kMustard);
  schedule->procressImage->SetGradient(Color(1.1f, 1.1f, 1.1f, 1), Color(0.85f, 0.85f, 0.85f, 1));
  schedule->procressImage->SetRaycastTarget(false);
  // Starts empty, in step with the "0%" label; the bar and the text are separate fields, so a
  // change of progress has to set both.
  schedule->procressImage->SetFillAmount(0);
  schedule->percentText = Label(panelNode, "Percent", "0%", 64, {300, 80}, {120, -90}, UiTheme::kChocolate);
  panelNode->SetActive(false);
  page->foodSchedule = schedule;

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
  // The pool gets a recipe instead of a finished coin: the function dresses whatever node it is
  // handed. It captures nothing, so it can run long after this builder has returned. The images
  // ignore raycasts, so a coin in flight does not take clicks meant for the buttons under it.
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
  // The caller's manager wins, then the existing instance; a new one is created only when there is
  // neither, as the lines below write to it unchecked.
  if (!pages) pages = PageManager::Instance();
  if (!pages) pages = scene.CreateNode("PageManager")->AddComponent<PageManager>();
  // A run cut short mid-payment pays what it promised, once.
  PendingCoins::Recover();

  GamePassPage* pass = BuildPassPage(canvasNode);
  // Needs the pass page first, since BuildPassPage sets foodSchedule. It also puts the food page
  // later on the canvas, hence over the level-complete screen.
  pass->foodSchedule->foodReward = BuildFoodReward(canvasNode);
  // The board is looked up at each call rather than captured here, so it need not exist yet when
  // the screens are built. Without one the call does nothing.
  pass->startNextLevel = [] {
    if (GameManager* board = GameManager::Instance()) board->StartGame();
  };
  pages->gamePassPage = pass;
  pages->keyRewardPage = BuildKeyRoom(canvasNode);
  pages->surpriseGiftPage = BuildSurpriseGift(canvasNode);
  pages->flyCoin = BuildCoinFlight(canvasNode);
}
