/*
 * Builds the food gift page: a dark backdrop, a turning glow, the gift box, a spinning food model,
 * and the name and buttons over them. Two animators share the reveal: one on the box icon plays
 * its opening, and one on the content switches the ribbon, name and buttons on or off by named
 * state. The builder makes the clips, registers them and fills the page's fields, while the page
 * gets the button taps. The content's clips reach their targets by path from the content node, so
 * the names under "Panel" must match those paths.
 */
#include "scenes/GameSceneFoodGift.h"

#include <cmath>

#include "model/ApplicationModel.h"
#include "scene/Node.h"
#include "scenes/ScreenWidgets.h"
#include "tween/TweenManager.h"
#include "ui/AnimationClip.h"
#include "ui/Animator.h"
#include "ui/UiMeshes.h"
#include "ui/pages/FoodGiftPage.h"

namespace {

using namespace widgets;

// The content's look before a reveal.
constexpr const char *kBoxAlone = "FoodGiftPageBox";

// Three tracks share one second: the box pops in by 0.35 s, rocks with a fading swing from 0.3 to
// 0.9 s, and from 0.8 s grows to 1.45 while its alpha falls to 0. Growth and fade must keep the
// same times, or the box would vanish before it bursts or stay on afterwards.
ff::AnimationClip BoxOpenClip() {
  using ff::AnimProperty;
  using ff::Key;
  ff::AnimationClip c;
  c.name = FoodGiftPage::kBoxOpen;
  c.Track("", AnimProperty::LocalScale) << Key(0, ff::Vec3(0.3f)) << Key(0.25f, ff::Vec3(1.1f))
                                        << Key(0.35f, ff::Vec3(1)) << Key(0.8f, ff::Vec3(1))
                                        << Key(1.0f, ff::Vec3(1.45f));
  c.Track("", AnimProperty::LocalEuler) << Key(0.3f, ff::Vec3(0)) << Key(0.42f, ff::Vec3(0, 0, 12))
                                        << Key(0.54f, ff::Vec3(0, 0, -12)) << Key(0.66f, ff::Vec3(0, 0, 9))
                                        << Key(0.78f, ff::Vec3(0, 0, -6)) << Key(0.9f, ff::Vec3(0));
  c.Track("", AnimProperty::Alpha) << Key(0, 1) << Key(0.8f, 1) << Key(1.0f, 0);
  return c;
}

// The presentation states: which of the name, the buttons and the ribbon show,
// popping in.
ff::AnimationClip GiftStateClip(const char *name, bool video, bool close, bool reveal) {
  using ff::AnimProperty;
  using ff::Key;
  // Each state keys the visibility of all four parts, also of those it hides, so nothing shown by
  // the state before is left over.
  ff::AnimationClip c;
  c.name = name;
  auto pop = [&](const char *path, bool shown, float at) {
    // A part due later is first keyed off at 0 and then on at its time. With a time of 0 both keys
    // fall together, so the first must already be 1. Step switches at once, without values in
    // between.
    c.Track(path, AnimProperty::Active) << Key(0, shown && at == 0 ? 1 : 0, ff::AnimInterp::Step)
                                        << Key(at, shown ? 1 : 0, ff::AnimInterp::Step);
    // The pop starts at the moment the part appears: for a time of 1.0 it is 0.2 in size at 1.0 s,
    // 1.08 at 1.22 s and settles at 1 by 1.32 s. Hidden parts need no scale keys.
    if (shown)
      c.Track(path, AnimProperty::LocalScale)
          << Key(at, ff::Vec3(0.2f)) << Key(at + 0.22f, ff::Vec3(1.08f)) << Key(at + 0.32f, ff::Vec3(1));
  };
  // The parts arrive in reading order: ribbon at once, name at 0.1 s, video offer at 0.3 s.
  pop("Panel/Title", reveal, 0);
  pop("Panel/Name", reveal, 0.1f);
  pop("Panel/VideoBtn", video, 0.3f);
  // The way out comes a moment after the offer, so the offer is seen first.
  pop("Panel/CloseBtn", close, video ? 1.0f : 0.4f);
  return c;
}

}  // namespace

FoodGiftPage *BuildFoodGiftPage(ff::Node *canvasNode) {
  ff::Node *pageNode = Stretched(canvasNode, "FoodGiftPage");
  auto *page = pageNode->AddComponent<FoodGiftPage>();
  ff::Node *content = Stretched(pageNode, "content");
  page->content = content;
  auto *dim = Stretched(content, "Backdrop")->AddComponent<ff::Image>();
  // Dark enough that the collection below recedes behind the prize.
  dim->SetColor(Color(UiTheme::kBackdrop.r, UiTheme::kBackdrop.g, UiTheme::kBackdrop.b, 0.96f));
  // The glow, the box and the model below all sit at (0, 170) in this panel, so the box opens
  // where the food then turns. Move them together.
  ff::Node *panel = UiElement(content, "Panel", {0.5f, 0.5f}, {1000, 1500}, {0, 20});

  // Slow rays behind the prize: a glow with stars.
  ff::Node *effect = UiElement(panel, "obtainFoodEffect", {0.5f, 0.5f}, {760, 760}, {0, 170});
  auto *halo = effect->AddComponent<ff::Image>();
  halo->SetShape(ff::ImageShape::Circle);
  halo->SetColor(Color(1, 0.86f, 0.4f, 0.42f));
  // A soft warm rim fading out round the disc: light, not a flat plate.
  halo->SetShadow(Color(1, 0.78f, 0.3f, 0.55f), {0, 0}, 140);
  halo->SetRaycastTarget(false);
  ff::Node *core = UiElement(effect, "Core", {0.5f, 0.5f}, {460, 460}, {0, 0});
  auto *coreImg = core->AddComponent<ff::Image>();
  coreImg->SetShape(ff::ImageShape::Circle);
  coreImg->SetColor(Color(1, 0.95f, 0.72f, 0.5f));
  coreImg->SetShadow(Color(1, 0.92f, 0.6f, 0.5f), {0, 0}, 90);
  coreImg->SetRaycastTarget(false);
  // Ten stars 36 degrees apart on a radius of 330, large and small by turns. A large one reaches
  // 330 + 42 = 372, still inside the 760-wide effect.
  for (int i = 0; i < 10; ++i) {
    const float a = i * 36 * ff::kDeg2Rad;
    ff::Image *star = Icon(effect, IconKind::Star, i % 2 ? 54 : 84, {std::cos(a) * 330, std::sin(a) * 330});
    star->SetColor(Color(1, 0.97f, 0.8f, 0.95f));
  }
  // One full turn in 14 s, without end. FastBeyond360 is needed because 0 and 360 are the same
  // angle and the short way round would be no turn at all; linear easing hides the seam between
  // laps.
  ff::Tweens()
      .LocalRotate(effect, {0, 0, 360}, 14, ff::RotateMode::FastBeyond360)
      .SetEase(ff::Ease::Linear)
      .SetLoops(-1, ff::LoopType::Restart);
  page->obtainFoodEffect = effect;

  ff::Node *box = UiElement(panel, "giftBoxRoot", {0.5f, 0.5f}, {420, 420}, {0, 170});
  page->giftBoxRoot = box;
  ff::Node *boxIcon = UiElement(box, "GiftBox", {0.5f, 0.5f}, {420, 420});
  auto *boxImg = boxIcon->AddComponent<ff::Image>();
  boxImg->SetIcon(ff::Icons::Drawer(IconKind::GiftBox));
  boxImg->SetRaycastTarget(false);
  page->giftBoxAnimator = boxIcon->AddComponent<ff::Animator>();
  page->giftBoxAnimator->AddState(FoodGiftPage::kBoxOpen, BoxOpenClip());

  // The model, drawn by the page's own model pass over the glow.
  ff::Node *camera = UiElement(panel, "giftCamera", {0.5f, 0.5f}, {360, 360}, {0, 170});
  // The pass takes a layer mask, hence the shift: one bit is set, for the layer of the obtained
  // food.
  camera->AddComponent<ff::UiMeshes>(1u << ApplicationModel::FOOD_PAGE_OBTAIN_FOOD_LAYER);
  page->giftCamera = camera;
  ff::Node *turntable = UiElement(camera, "Turntable", {0.5f, 0.5f}, {300, 300});
  turntable->SetLocalScale(ff::Vec3(300));
  // The tilt is on the turntable and the spin on its child, so the food turns about the tilted
  // axis and the tilt itself stays put.
  turntable->SetLocalEulerAngles({-24, 0, 0});
  ff::Node *holder = turntable->CreateChild("rewardFoodRoot");
  ff::Tweens()
      .LocalRotate(holder, {0, -360, 0}, 4, ff::RotateMode::FastBeyond360)
      .SetEase(ff::Ease::Linear)
      .SetLoops(-1, ff::LoopType::Incremental);
  page->rewardFoodRoot = holder;

  ff::Node *title = UiElement(panel, "Title", {0.5f, 1}, {700, 160}, {0, -40});
  auto *titleImg = Panel(title, UiTheme::kTomato, 80);
  titleImg->SetOutline(UiTheme::kTomatoDark, 8);
  Label(title, "Text", "reward.newFood", 88, {660, 150}, {0, 6}, UiTheme::kWhite)->SetOutline(UiTheme::kTomatoDark, 6);
  page->nameText = Label(panel, "Name", "", 84, {900, 130}, {0, -250}, UiTheme::kCream);
  page->nameText->SetOutline(UiTheme::kChocolate, 8);

  // This PillButton takes an anchor and no caption, so the icon and the text are added by hand,
  // the text 50 to the right to make room for the icon.
  ff::Button *video =
      PillButton(panel, "VideoBtn", {0.5f, 0.5f}, {600, 170}, {0, -440}, UiTheme::kLeaf, UiTheme::kLeafDark);
  Icon(&video->GetNode(), IconKind::Video, 80, {-200, 0});
  Label(&video->GetNode(), "Caption", "reward.oneMore", 62, {420, 90}, {50, 4}, UiTheme::kWhite)
      ->SetOutline(UiTheme::kLeafDark, 5);
  page->videoBtn = video;
  video->OnClick().AddListener([page] { page->OnVideoBtnClick(); });
  ff::Button *close =
      PillButton(panel, "CloseBtn", {0.5f, 0.5f}, {440, 150}, {0, -640}, UiTheme::kMustard, UiTheme::kMustardDark);
  Label(&close->GetNode(), "Caption", "reward.great", 64, {380, 90}, {0, 4}, UiTheme::kWhite)
      ->SetOutline(UiTheme::kMustardDark, 5);
  page->closeBtn = close;
  close->OnClick().AddListener([page] { page->OnCloseBtnClick(); });

  page->contentAnimator = content->AddComponent<ff::Animator>();
  // The flags are video, close and reveal. The first gift shows all of them, the second drops the
  // video offer, and the completed video hides everything.
  page->contentAnimator->AddState(FoodGiftPage::kObtain, GiftStateClip(FoodGiftPage::kObtain, true, true, true));
  page->contentAnimator->AddState(FoodGiftPage::kVideoObtain,
                                  GiftStateClip(FoodGiftPage::kVideoObtain, false, true, true));
  page->contentAnimator->AddState(FoodGiftPage::kVideoComplete,
                                  GiftStateClip(FoodGiftPage::kVideoComplete, false, false, false));
  // Every purchase starts from the box alone: the page stops the state it left at its
  // last close, and this one plays as the content comes back.
  page->contentAnimator->AddState(kBoxAlone, GiftStateClip(kBoxAlone, false, false, false));
  page->contentAnimator->SetDefaultState(kBoxAlone);
  // None of the content's states touches the glow, so it has to be hidden separately here and
  // switched on by itself.
  effect->SetActive(false);
  content->SetActive(false);
  return page;
}
