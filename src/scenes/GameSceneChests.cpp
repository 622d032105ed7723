/*
 * Builds the node trees of two prize screens and hands back a page component for each. Both
 * builders work alike: a stretched page node carries the component, a "content" child holds the
 * visible parts, and the nodes, texts and animators are stored in the page's fields as they are
 * made. Button listeners pass taps on to the page or, for a chest, to its box controller; no prize
 * is chosen here. Clips find their targets by node name, so a name and the track path that uses it
 * must change together.
 */
#include "scenes/GameSceneChests.h"

#include <cmath>
#include <string>

#include "model/ApplicationModel.h"
#include "presentation/UiElement.h"
#include "presentation/icons/Icons.h"
#include "scene/Node.h"
#include "scenes/RewardScreenParts.h"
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
#include "ui/pages/GameKeyRewardPage.h"
#include "ui/pages/GameSurpriseGiftPage.h"
#include "ui/pages/KeyRewardBoxController.h"

using namespace rewardScreens;

namespace {

// Chest pictures: closed at rest, and opening (a shake and a jump before the lid goes).
void ChestClips(ff::Animator* animator) {
  // The rest state keys both the turn and the scale because the opening clip changes both: played
  // again, it puts an opened chest back upright and at size 1.
  ff::AnimationClip rest;
  rest.Track("art", ff::AnimProperty::LocalEuler) << ff::Key(0, ff::Vec3(0));
  rest.Track("art", ff::AnimProperty::LocalScale) << ff::Key(0, ff::Vec3(1));
  animator->AddState("Take 001", rest);
  ff::AnimationClip open;
  auto& turn = open.Track("art", ff::AnimProperty::LocalEuler);
  // Seven keys 0.08 s apart, from 0 to 0.48 s. Odd steps lean to +12 degrees and even ones to -12,
  // while the first and last are multiplied by 0, so the chest starts and ends upright: 0, 12,
  // -12, 12, -12, 12, 0.
  for (int i = 0; i <= 6; ++i) turn << ff::Key(i * 0.08f, ff::Vec3(0, 0, i % 2 ? 12.0f : -12.0f) * (i == 0 || i == 6 ? 0.0f : 1.0f));
  // The scale creeps to 1.05 during the shake; the squash and the swell start at 0.48 s, where the
  // last turn key lies. A longer or shorter shake means moving these times too.
  open.Track("art", ff::AnimProperty::LocalScale)
      << ff::Key(0, ff::Vec3(1)) << ff::Key(0.48f, ff::Vec3(1.05f)) << ff::Key(0.6f, ff::Vec3(1.3f, 0.8f, 1))
      << ff::Key(0.7f, ff::Vec3(1.4f));
  animator->AddState("Take 004", open);
}

}  // namespace

GameKeyRewardPage* BuildKeyRoom(ff::Node* canvasNode) {
  ff::Node* pageNode = Stretched(canvasNode, "GameKeyRewardPage");
  auto* page = pageNode->AddComponent<GameKeyRewardPage>();
  ff::Node* content = Stretched(pageNode, "content");
  page->content = content;
  auto* bg = Stretched(content, "Background")->AddComponent<ff::Image>();
  bg->SetColor(Color::Hex(0x6B3A22));
  bg->SetGradient(Color(1.25f, 1.25f, 1.25f, 1), Color(0.8f, 0.8f, 0.8f, 1));

  // The helper is handed the page's two title-money fields; no other line of this builder sets
  // them.
  CoinCounter(content, "Top", canvasNode, page->titleMoneyImage, page->titleMoneyNumber);

  // The best prize banner: a food on show, or the 100-coin badge.
  ff::Node* banner = UiElement(content, "BestPrize", {0.5f, 1}, {860, 330}, {0, -260});
  GameSceneUi::DropUnderNotch(banner, canvasNode);
  Panel(banner, UiTheme::kCream, UiTheme::kCornerRadius * 1.5f);
  Label(banner, "Caption", "chests.bestPrize", 60, {420, 90}, {150, 80}, UiTheme::kTomato)->SetOutline(UiTheme::kCream, 4);
  Label(banner, "Hint", "chests.hint", 40, {460, 70}, {150, -10}, UiTheme::kChocolateSoft);
  // The stand, the food holder and the coin badge all sit at x = -250, left of the captions at
  // +150. Food and badge are alternatives in one place, so the three have to be moved together.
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
  // Fills the grid row by row from the top left, 290 units from centre to centre, which leaves 30
  // between cells of 260. Box 0 lands at (-290, 290), box 4 at (0, 0) and box 5 at (290, 0).
  for (int i = 0; i < GameKeyRewardPage::kBoxCount; ++i) {
    const Vec2 at{(i % 3 - 1) * 290.0f, (1 - i / 3) * 290.0f};
    ff::Node* cell = UiElement(grid, "Box", {0.5f, 0.5f}, {260, 260}, at);
    auto* box = cell->AddComponent<KeyRewardBoxController>();
    box->keyRewardController = page;
    auto* plate = cell->AddComponent<ff::Image>();
    plate->SetCornerRadius(40);
    plate->SetColor(Color(1, 1, 1, 0.08f));
    // The plate is decoration: it must not take taps, since the button is on the "box" child and
    // not on the cell.
    plate->SetRaycastTarget(false);
    ff::Node* selected = UiElement(cell, "selectedBg", {0.5f, 0.5f}, {280, 280});
    auto* selImg = selected->AddComponent<ff::Image>();
    selImg->SetShape(ff::ImageShape::Circle);
    selImg->SetColor(Color(1, 0.85f, 0.35f, 0.55f));
    selImg->SetRaycastTarget(false);
    box->selectedBg = selected;
    // The closed chest is the button: once it opens, its prize shows in full colour.
    box->box = UiElement(cell, "box", {0.5f, 0.5f}, {230, 230});
    // The picture is a child of the button's node, so the clips can turn and scale it while the
    // button's own rectangle stays still. "art" is the path used in ChestClips.
    ff::Node* art = UiElement(box->box, "art", {0.5f, 0.5f}, {230, 230});
    auto* chest = art->AddComponent<ff::Image>();
    chest->SetIcon(ff::Icons::Drawer(IconKind::Chest));
    chest->SetShadow(UiTheme::kShadow, {0, -10}, 16);
    box->boxBtn = box->box->AddComponent<ff::Button>();
    // The lambda copies this round's pointer, so each button reaches its own controller. Capturing
    // by reference would leave it tied to a loop variable that is gone by the time of the tap.
    box->boxBtn->OnClick().AddListener([box] { box->OnBoxBtnClick(); });
    box->boxAnimator = box->box->AddComponent<ff::Animator>();
    ChestClips(box->boxAnimator);
    // The glow and both prize holders are siblings of the box made after it: they lie over the
    // chest and do not shake or swell with its art.
    box->openBoxEffect = Glow(cell, "openBoxEffect", {0, 0}, 300);
    box->moneyRewardRoot = UiElement(cell, "moneyRewardRoot", {0.5f, 0.5f}, {240, 240});
    Icon(box->moneyRewardRoot, IconKind::Coin, 140, {0, 30});
    box->moneyNumberText = Label(box->moneyRewardRoot, "Number", "50", 64, {240, 80}, {0, -80}, UiTheme::kMustard);
    box->moneyNumberText->SetOutline(UiTheme::kChocolate, 6);
    box->rewardFoodRoot = FoodHolder(cell, "rewardFoodRoot", {0, 10}, 190);
    // The list keeps the grid's order, so an index counts from the top left along each row.
    page->boxControllerList.push_back(box);
  }

  // The three key slots and, in their place once spent, the more-keys offer.
  page->keyRoot = UiElement(content, "keyRoot", {0.5f, 0}, {560, 180}, {0, 290});
  // The key row, the more-keys button and the next button are all anchored to the bottom edge with
  // an offset of 290. They share one place, so a change to one offset belongs in all three.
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
    // The slot numbers start at 1 while keyList is indexed from 0: keyList[0] holds key 1 and
    // keyList[2] holds key 3.
    k->keyIndex = i + 1;
    page->keyList.push_back(k);
  }
  // The caption carries a number, so it is written just below through the child node "Caption".
  // PillButton has to provide that child with a Text, as the result is used without a check.
  page->obtainButton = PillButton(content, "ObtainBtn", "", {600, 170}, {0, 0}, UiTheme::kLeaf,
                                  UiTheme::kLeafDark, IconKind::Video, true);
  // The video refills the three key slots.
  LocalText::SetCount(page->obtainButton->GetNode().Find("Caption")->GetComponent<ff::Text>(), "chests.moreKeys", 3);
  // The call above passes no anchor, so the button is tied to the bottom edge here and its offset
  // then counts upwards from that edge, whatever the screen's height.
  ff::RectTransform::Of(&page->obtainButton->GetNode())->SetAnchor({0.5f, 0});
  ff::RectTransform::Of(&page->obtainButton->GetNode())->SetAnchoredPosition({0, 290});
  page->obtainButton->OnClick().AddListener([page] { page->OnObtainBtnClick(); });
  ff::Node* decline = UiElement(content, "NoThanksBtn", {0.5f, 0}, {420, 100}, {0, 140});
  page->noThanksText = Label(decline, "Text", "reward.noThanks", 54, {420, 100}, {0, 0}, UiTheme::kCream);
  // An image with alpha 0 draws nothing but gives the button a surface of 420 x 100, so a tap
  // between the letters counts too.
  decline->AddComponent<ff::Image>()->SetColor({1, 1, 1, 0});
  page->noThranksButton = decline->AddComponent<ff::Button>();
  page->noThranksButton->OnClick().AddListener([page] { page->OnNoThankBtnClick(); });
  page->nextButton = PillButton(content, "NextBtn", "chests.next", {520, 170}, {0, 0}, UiTheme::kTomato, UiTheme::kTomatoDark);
  ff::RectTransform::Of(&page->nextButton->GetNode())->SetAnchor({0.5f, 0});
  ff::RectTransform::Of(&page->nextButton->GetNode())->SetAnchoredPosition({0, 290});
  page->nextButton->OnClick().AddListener([page] { page->OnNextBtnClick(); });

  // The pop-up of a won food.
  page->rewardFoodPop = Stretched(content, "rewardFoodPop");
  // The pop-up is made after the rest of the content, so its backdrop dims the chests and buttons
  // and its card lies on top.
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
  // Switched off on its own as well as with the content: otherwise it would appear as soon as the
  // content is shown.
  page->rewardFoodPop->SetActive(false);

  // Only the content is hidden; the page node stays active, so the page component is there to
  // switch it on.
  content->SetActive(false);
  return page;
}

namespace {

// The gift box: waiting, it sways; opening, it shakes harder and harder for two seconds.
void GiftClips(ff::Animator* animator) {
  ff::AnimationClip idle;
  idle.loop = true;
  // The first and last keys are both -4 degrees, so the loop of 1.6 s closes without a jump.
  idle.Track("art", ff::AnimProperty::LocalEuler)
      << ff::Key(0, ff::Vec3(0, 0, -4)) << ff::Key(0.8f, ff::Vec3(0, 0, 4)) << ff::Key(1.6f, ff::Vec3(0, 0, -4));
  animator->AddState("idle", idle);
  ff::AnimationClip anim;
  auto& shake = anim.Track("art", ff::AnimProperty::LocalEuler);
  const int swings = 20;
  // Twenty-one keys 0.1 s apart fill two seconds. The swing grows from 4 towards 20 degrees and
  // changes side at each step: -4 at the start, -12 at 1.0 s, +19.2 at 1.9 s. The last key is
  // forced to 0 so the box ends upright.
  for (int i = 0; i <= swings; ++i) {
    const float t = i * 0.1f, amp = 4 + 16 * (static_cast<float>(i) / swings);
    shake << ff::Key(t, ff::Vec3(0, 0, i == swings ? 0.0f : (i % 2 ? amp : -amp)));
  }
  // Swells slowly to 1.1, then is squashed at 1.85 s and bursts to 1.35 at 2.0 s, together with
  // the last turn key. Both tracks have to keep the same end time.
  anim.Track("art", ff::AnimProperty::LocalScale)
      << ff::Key(0, ff::Vec3(1)) << ff::Key(1.7f, ff::Vec3(1.1f)) << ff::Key(1.85f, ff::Vec3(1.25f, 0.85f, 1))
      << ff::Key(2.0f, ff::Vec3(1.35f));
  animator->AddState("anim", anim);
}

}  // namespace

GameSurpriseGiftPage* BuildSurpriseGift(ff::Node* canvasNode) {
  ff::Node* pageNode = Stretched(canvasNode, "GameSurpriseGiftPage");
  auto* page = pageNode->AddComponent<GameSurpriseGiftPage>();
  ff::Node* content = Stretched(pageNode, "content");
  page->content = content;
  Backdrop(content, 0.85f);
  CoinCounter(content, "Top", canvasNode, page->titleMoneyImage, page->titleMoneyText);
  Panel(UiElement(content, "Card", {0.5f, 0.5f}, {920, 1340}, {0, 0}), UiTheme::kCream, UiTheme::kCornerRadius * 1.5f);
  // The card is 1340 high around the centre, so its top edge is at 670; the ribbon covers 560 to
  // 720 and straddles it.
  ff::Node* ribbon = UiElement(content, "Ribbon", {0.5f, 0.5f}, {820, 160}, {0, 640});
  Panel(ribbon, UiTheme::kTomato, 80);
  Label(ribbon, "Title", "gift.title", 80, {780, 150}, {0, 6}, UiTheme::kWhite)->SetOutline(UiTheme::kTomatoDark, 6);

  page->surpriseGiftRoot = UiElement(content, "surpriseGiftRoot", {0.5f, 0.5f}, {700, 700}, {0, 120});
  page->lightParticleEffect = Glow(page->surpriseGiftRoot, "lightParticleEffect", {0, 0}, 720);
  // The gift box keeps its designer's scale of 120: it is laid out in units of 1/120.
  ff::Node* box = UiElement(page->surpriseGiftRoot, "GiftBox", {0.5f, 0.5f}, {4, 4});
  // With a box scale of 120, a size of 4 is 480 canvas units and the shadow's 0.1 drop is 12. The
  // clips scale this child and not the box, so they multiply that scale instead of overwriting it.
  ff::Node* art = UiElement(box, "art", {0.5f, 0.5f}, {4, 4});
  auto* gift = art->AddComponent<ff::Image>();
  gift->SetIcon(ff::Icons::Drawer(IconKind::GiftBox));
  gift->SetShadow(UiTheme::kShadow, {0, -0.1f}, 0.15f);
  // The button's node has no image of its own, so the picture below it must take the taps.
  gift->SetRaycastTarget(true);
  page->giftBoxVideoBtn = box->AddComponent<ff::Button>();
  // A tap on the box and a tap on the video button run the same handler, so a change there affects
  // both.
  page->giftBoxVideoBtn->OnClick().AddListener([page] { page->OnVideoBtnClick(); });
  page->surpriseGiftBoxAnimator = box->AddComponent<ff::Animator>();
  GiftClips(page->surpriseGiftBoxAnimator);
  page->boomParticleEffect = UiElement(page->surpriseGiftRoot, "boomParticleEffect", {0.5f, 0.5f}, {640, 640});
  for (int i = 0; i < 12; ++i) {
    // Twelve bits in steps of 30 degrees on a circle of radius 280. Every third one is a coin, at
    // 0, 90, 180 and 270 degrees; the other eight are stars.
    const float a = i * 30 * ff::kDeg2Rad;
    ff::Image* bit = Icon(page->boomParticleEffect, i % 3 ? IconKind::Star : IconKind::Coin, i % 2 ? 60 : 80,
                          {std::cos(a) * 280, std::sin(a) * 280});
    // Only the stars are tinted, by turns mustard and tomato; the coins keep their own colours.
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
  // The amount is taken from the constant, so the label follows when the gift's size is changed.
  Label(bonus, "Amount", "+" + std::to_string(GameSurpriseGiftPage::kGiftCoins), 120, {320, 180}, {100, 6},
        UiTheme::kMustard)
      ->SetOutline(UiTheme::kChocolate, 8);
  bonus->SetActive(false);
  page->uiAnimator = content->AddComponent<ff::Animator>();
  ff::AnimationClip pop;
  // The bonus node starts inactive, so the clip has to switch it on as well as scale it. Step
  // keeps the on/off value from being blended between keys.
  pop.Track("Bonus", ff::AnimProperty::Active) << ff::Key(0, 1.0f, ff::AnimInterp::Step);
  pop.Track("Bonus", ff::AnimProperty::LocalScale)
      << ff::Key(0, ff::Vec3(0)) << ff::Key(0.3f, ff::Vec3(1.2f)) << ff::Key(0.45f, ff::Vec3(1));
  page->uiAnimator->AddState("SurpriseGifRewardBouns", pop);
  // Hidden again with each new opening.
  pop.tracks.clear();
  pop.Track("Bonus", ff::AnimProperty::Active) << ff::Key(0, 0.0f, ff::AnimInterp::Step);
  page->uiAnimator->AddState("hidden", pop);
  page->uiAnimator->SetDefaultState("hidden");

  // This button and the claim button further down have the same position, (0, -420): claiming
  // takes the place of the offer.
  page->videoBtn = PillButton(content, "VideoBtn", "gift.open", {560, 170}, {0, -420}, UiTheme::kLeaf, UiTheme::kLeafDark,
                              IconKind::Video, true);
  page->videoBtn->OnClick().AddListener([page] { page->OnVideoBtnClick(); });
  ff::Node* decline = UiElement(content, "NoThanksBtn", {0.5f, 0.5f}, {420, 100}, {0, -600});
  // On the card, so in the card's text colour (the other screens' declines lie on the dark).
  Label(decline, "Text", "reward.noThanks", 54, {420, 100}, {0, 0}, UiTheme::kChocolateSoft);
  // The invisible tap surface again. The row covers -650 to -550, just inside the card's lower
  // edge at -670.
  decline->AddComponent<ff::Image>()->SetColor({1, 1, 1, 0});
  page->noThanksBtn = decline->AddComponent<ff::Button>();
  page->noThanksBtn->OnClick().AddListener([page] { page->OnNoThansBtnClick(); });
  page->claimBtn = PillButton(content, "ClaimBtn", "gift.claim", {520, 170}, {0, -420}, UiTheme::kTomato,
                              UiTheme::kTomatoDark, IconKind::Check, true);
  page->claimBtn->OnClick().AddListener([page] { page->OnClaimBtnClick(); });
  content->SetActive(false);
  return page;
}
