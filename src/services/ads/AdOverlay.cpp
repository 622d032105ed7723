/*
 * Draws the banner and at most one full-screen card, and times that card from the app's frame
 * clock. The Show methods fill the view and store callbacks; Update adds each frame's time to
 * elapsed_, which Refresh turns into countdown, progress and button state. Close hides the card
 * and hands the outcome to the stored callback. limit_, elapsed_, onClick_ and shownSecond_ serve
 * both card kinds, which works because card_ admits one at a time. Awake builds the view, so it
 * must run before the other methods use it.
 */
#include "services/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/App.h"
#include "presentation/icons/Icons.h"
#include "presentation/LocalText.h"
#include "render/Redraw.h"
#include "scene/Node.h"
#include "services/ads/AdCardsLayout.h"
#include "services/ads/AdHost.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiTheme.h"

namespace {
AdOverlay* gCurrent = nullptr;

// White glyph icons sit on the creative's colour; the coloured ones keep their own.
bool TintedIcon(ff::IconKind k) {
  using ff::IconKind;
  return !(k == IconKind::Coin || k == IconKind::Key || k == IconKind::PointingHand || k == IconKind::Chest ||
           k == IconKind::GiftBox || k == IconKind::Lock || k == IconKind::Food);
}

ff::Color Darker(ff::Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

void Fill(AdCardsView::Card& card, const Ad::Creative& c) {
  card.art->SetGradient(c.color, Darker(c.color, 0.72f));
  card.icon->SetIcon(ff::Icons::Drawer(c.icon));
  card.icon->SetColor(TintedIcon(c.icon) ? c.color : ff::UiTheme::kWhite);
  LocalText::SetKeyOrText(card.title, c.title);
  LocalText::SetKeyOrText(card.body, c.body);
  card.cta->SetColor(c.color);
  LocalText::SetKeyOrText(card.ctaText, c.cta);
  // Undoes the pulse scale that Update left from an earlier showing.
  card.icon->GetNode().SetLocalScale(ff::Vec3(1));
}

// Without a running app both the frame number and the time step are 0, so a card's time stands
// still.
int64_t FrameNow() {
  ff::App* app = ff::App::CurrentOrNull();
  return app ? app->GetClock().FrameCount() : 0;
}
float DeltaNow() {
  ff::App* app = ff::App::CurrentOrNull();
  return app ? app->GetClock().DeltaTime() : 0;
}
}  // namespace

AdOverlay* AdOverlay::Create(ff::Node& root) {
  ff::Node* node = root.CreateChild("AdOverlay");
  node->SetLayer(ff::Canvas::kUiLayer);
  return node->AddComponent<AdOverlay>();
}

AdOverlay* AdOverlay::Current() { return gCurrent; }

void AdOverlay::Awake() {
  if (!gCurrent) gCurrent = this;
  canvas_ = GetNode().AddComponent<ff::Canvas>();
  canvas_->SetSortingOrder(kSortingOrder);
  view_ = AdCardsLayout::Build(GetNode());
  view_.banner.button->OnClick().AddListener([this] {
    if (onBannerClick_) onBannerClick_();
  });
  for (AdCardsView::Card* card : {&view_.inter, &view_.reward}) {
    card->close->OnClick().AddListener([this] { Close(false); });
    // A click on the card's action runs onClick_ and does not itself close the card.
    card->ctaButton->OnClick().AddListener([this] {
      if (onClick_) onClick_();
    });
  }
}

void AdOverlay::OnDestroy() {
  if (gCurrent == this) gCurrent = nullptr;
}

void AdOverlay::ShowBanner(const Ad::Creative& c, float heightPoints, std::function<void()> onClick) {
  auto& b = view_.banner;
  bannerPoints_ = heightPoints;
  onBannerClick_ = std::move(onClick);
  b.iconDisc->SetGradient(c.color, Darker(c.color, 0.75f));
  b.icon->SetIcon(ff::Icons::Drawer(c.icon));
  b.icon->SetColor(ff::UiTheme::kWhite);
  LocalText::SetKeyOrText(b.title, c.title);
  LocalText::SetKeyOrText(b.body, c.body);
  b.cta->SetColor(c.color);
  LocalText::SetKeyOrText(b.ctaText, c.cta);
  b.root->SetActive(true);
  Refresh();
  ff::Redraw::Request();
}

void AdOverlay::HideBanner() {
  view_.banner.root->SetActive(false);
  onBannerClick_ = nullptr;
  ff::Redraw::Request();
}

bool AdOverlay::BannerShown() const { return view_.banner.root->ActiveSelf(); }

float AdOverlay::BannerHeightPixels() const { return BannerShown() ? bannerPoints_ * AdHost::PixelsPerPoint() : 0; }

void AdOverlay::ShowInterstitial(const Ad::Creative& c, float closeAfter, std::function<void()> onClick,
                                 std::function<void()> onClose) {
  // While a card is up the request is dropped, and its callbacks are not called.
  if (card_ != Card::None) return;
  Fill(view_.inter, c);
  card_ = Card::Inter;
  limit_ = closeAfter;
  onClick_ = std::move(onClick);
  onInterClose_ = std::move(onClose);
  elapsed_ = 0;
  lastTickFrame_ = FrameNow();  // the frame it opens in does not count
  // Refresh never counts below 0, so -1 makes it write the text the first time.
  shownSecond_ = -1;
  view_.inter.root->SetActive(true);
  Refresh();
}

void AdOverlay::ShowRewarded(const Ad::Creative& c, float length, std::function<void()> onClick,
                             std::function<void(bool)> onClose) {
  if (card_ != Card::None) return;
  Fill(view_.reward, c);
  card_ = Card::Reward;
  limit_ = length;
  onClick_ = std::move(onClick);
  onRewardClose_ = std::move(onClose);
  elapsed_ = 0;
  lastTickFrame_ = FrameNow();
  shownSecond_ = -1;
  view_.reward.root->SetActive(true);
  Refresh();
}

bool AdOverlay::FullScreenShown() const { return card_ != Card::None; }

// Stays true for the rest of the closing frame, so the press that closed the card can still be
// kept from what lies under it.
bool AdOverlay::TakesPointer() const { return card_ != Card::None || closedFrame_ == FrameNow(); }

float AdOverlay::Shown() const {
  // A press is handled before the frame's Update: its frame's time counts already.
  return lastTickFrame_ == FrameNow() ? elapsed_ : elapsed_ + DeltaNow();
}

void AdOverlay::Close(bool force) {
  const Card card = card_;
  if (card == Card::None) return;
  const float shown = Shown();
  if (card == Card::Inter && shown < limit_ - kFrameSlack && !force) return;  // its button is not working yet
  // State is settled and the cards hidden before the callback runs, so the callback may show a new
  // card; hiding afterwards would take that one down again.
  card_ = Card::None;
  closedFrame_ = FrameNow();
  onClick_ = nullptr;
  view_.inter.root->SetActive(false);
  view_.reward.root->SetActive(false);
  ff::Redraw::Request();
  if (card == Card::Inter) {
    // Moved out first, because a callback that opens another card assigns this member while it
    // runs.
    auto done = std::move(onInterClose_);
    onInterClose_ = nullptr;
    if (done) done();
  } else {
    auto done = std::move(onRewardClose_);
    onRewardClose_ = nullptr;
    // A rewarded card may close at any time, but `force` does not count as watching: a video cut
    // more than kFrameSlack short of limit_ reports false.
    if (done) done(shown >= limit_ - kFrameSlack);
  }
}

void AdOverlay::Update() {
  if (BannerShown()) Refresh();  // follows the window's size
  if (card_ == Card::None) return;
  // Adds each frame once; in the opening frame lastTickFrame_ already matches, so elapsed_ stays
  // 0.
  if (lastTickFrame_ != FrameNow()) {
    elapsed_ += DeltaNow();
    lastTickFrame_ = FrameNow();
  }
  Refresh();
  // The art breathes while a card is up.
  AdCardsView::Card& card = card_ == Card::Inter ? view_.inter : view_.reward;
  const bool playing = card_ == Card::Reward && elapsed_ < limit_;
  // Swings the scale between 0.94 and 1.06 while the video runs, else between 0.98 and 1.02.
  const float pulse = playing ? 1 + 0.06f * std::sin(elapsed_ * 5.0f) : 1 + 0.02f * std::sin(elapsed_ * 2.5f);
  card.icon->GetNode().SetLocalScale(ff::Vec3(pulse));
  ff::Redraw::Request();
}

void AdOverlay::Refresh() {
  if (BannerShown() && canvas_) {
    const float scale = canvas_->ScaleFactor();
    // Turns points into canvas units: 50 points at 3 pixels each and a scale factor of 1.5 give
    // 100 units, and the content is then scaled by 100 / 150.
    const float units = scale > 0 ? bannerPoints_ * AdHost::PixelsPerPoint() / scale : 150;
    auto* rt = ff::RectTransform::Of(view_.banner.root);
    // Skips changes of half a unit or less, since this runs on every Update while the banner
    // shows.
    if (std::abs(rt->SizeDelta().y - units) > 0.5f) {
      rt->SetSizeDelta({0, units});
      view_.banner.content->SetLocalScale(ff::Vec3(units / 150.0f));
    }
  }
  if (card_ == Card::Inter) {
    auto& c = view_.inter;
    // Rounding up keeps the count above 0 until the time is over: with limit 3, elapsed 2.1 shows
    // 1.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, limit_ - elapsed_)));
    const bool open = elapsed_ >= limit_ - kFrameSlack;
    c.close->SetInteractable(open);
    c.closeIcon->GetNode().SetActive(open);
    c.closeCount->GetNode().SetActive(!open);
    if (left != shownSecond_) {
      c.closeCount->SetText(std::to_string(left));
      shownSecond_ = left;
    }
  } else if (card_ == Card::Reward) {
    auto& c = view_.reward;
    // A zero length counts as finished, which also avoids dividing by it.
    const float t = limit_ > 0 ? std::min(1.0f, elapsed_ / limit_) : 1;
    c.progress->SetFillAmount(t);
    const int left = static_cast<int>(std::ceil(std::max(0.0f, limit_ - elapsed_)));
    if (left != shownSecond_) {
      shownSecond_ = left;
      const bool done = left == 0;
      if (done) LocalText::Set(c.timer, "ad.rewardEarned");
      else LocalText::Set(c.timer, "ad.rewardIn", {{"n", std::to_string(left)}});
      c.timerIcon->SetIcon(ff::Icons::Drawer(done ? ff::IconKind::Check : ff::IconKind::Video));
      c.timerIcon->SetColor(done ? ff::UiTheme::kLeaf : ff::UiTheme::kMustard);
    }
  }
}
