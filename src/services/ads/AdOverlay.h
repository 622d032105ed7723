#pragma once
#include <functional>

#include "core/Object.h"
#include "scene/Component.h"
#include "services/ads/AdConfig.h"

namespace ff {
class Button;
class Canvas;
class Image;
class Node;
class Text;
}  // namespace ff

// The pieces of the house-ad overlay that the overlay changes; AdCardsLayout builds them.
struct AdCardsView {
  struct Banner {
    ff::Node* root = nullptr;
    ff::Node* content = nullptr;
    ff::Button* button = nullptr;
    ff::Image *iconDisc = nullptr, *icon = nullptr, *cta = nullptr;
    ff::Text *title = nullptr, *body = nullptr, *ctaText = nullptr;
  } banner;
  struct Card {
    ff::Node* root = nullptr;
    ff::Image *art = nullptr, *icon = nullptr, *cta = nullptr;
    ff::Text *title = nullptr, *body = nullptr, *ctaText = nullptr;
    ff::Button *close = nullptr, *ctaButton = nullptr;
    ff::Image* closeIcon = nullptr;
    ff::Text* closeCount = nullptr;  // interstitial: seconds until the close button works
    ff::Image* progress = nullptr;   // rewarded: how much of the video has played
    ff::Text* timer = nullptr;       // rewarded: "Reward in N s" / "Reward earned!"
    ff::Image* timerIcon = nullptr;
  };
  Card inter, reward;
};

// Draws the house ads over the game: a banner strip at the bottom and, one at a time, a
// full-screen interstitial or rewarded-video card. It lives on its own canvas, above every
// screen of the game, on the ad mediation's root object (which survives scene loads).
//
// The interstitial's close button works after `closeAfter` seconds. The rewarded card can
// be closed at any time: before its length has played that is a skip, from the frame in
// which it ends on it is watched. Either card's close callback runs once. Countdowns run
// on game time, so a hidden (paused) game pauses the video too.
class AdOverlay : public ff::Component {
 public:
  static constexpr int kSortingOrder = 1000;
  // Frame times are summed in floats: a video of 12 s has played after 360 frames of 1/30 s.
  static constexpr float kFrameSlack = 1e-3f;

  // Makes the overlay's canvas and cards under `root`.
  static AdOverlay* Create(ff::Node& root);

  void ShowBanner(const Ad::Creative& creative, float heightPoints, std::function<void()> onClick);
  void HideBanner();
  bool BannerShown() const;
  // The strip's height in screen pixels while shown, else 0; screens keep their buttons above it.
  float BannerHeightPixels() const;
  static AdOverlay* Current();

  void ShowInterstitial(const Ad::Creative& creative, float closeAfter, std::function<void()> onClick,
                        std::function<void()> onClose);
  void ShowRewarded(const Ad::Creative& creative, float length, std::function<void()> onClick,
                    std::function<void(bool watched)> onClose);
  bool FullScreenShown() const;
  // A card is up, or was closed by this frame's press: the press is the card's.
  bool TakesPointer() const;
  bool InterstitialShown() const { return card_ == Card::Inter; }
  bool RewardedShown() const { return card_ == Card::Reward; }
  // The rewarded video has played to its end (closing now pays).
  bool RewardPlayed() const { return card_ == Card::Reward && Shown() >= limit_ - kFrameSlack; }
  // Closes the card whatever its countdown says (a click-through leaves the ad).
  void Dismiss() { Close(true); }

  const AdCardsView& View() const { return view_; }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  enum class Card { None, Inter, Reward };
  void Close(bool force = false);
  // Seconds the card has shown, counting this frame even before this frame's Update.
  float Shown() const;
  void Refresh();

  AdCardsView view_;
  ff::Canvas* canvas_ = nullptr;
  float bannerPoints_ = 0;
  Card card_ = Card::None;
  float limit_ = 0;  // the interstitial's close delay or the video's length
  float elapsed_ = 0;
  int64_t lastTickFrame_ = -1;
  int64_t closedFrame_ = -1;
  int shownSecond_ = -1;
  std::function<void()> onClick_, onBannerClick_;
  std::function<void()> onInterClose_;
  std::function<void(bool)> onRewardClose_;
};
