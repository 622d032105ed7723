/*
 * Plays the game scene with ads that fill at once and checks how the two share time, touches, keys
 * and screen space. Each test picks its level before StartScene, then lets frames run so that
 * layout, button growth and ad loading can finish. Input goes in through the platform layer, while
 * results are read from the ad overlay, the game manager, the pages and the recorded analytics
 * events.
 */
#include "BoardFixture.h"
#include "services/ads/AdMediation.h"
#include "services/ads/AdOverlay.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/game/GamePage.h"
#include "ui/pages/FoodPage.h"
#include "ui/pages/PageManager.h"

namespace {

// The game scene over the real local mediation, every ad filling at once.
struct AdsInGame : BoardFixture {
  void SetUp() override {
    BoardFixture::SetUp();
    BriskADManager::SetBackEndFactory(nullptr);
    AdMediation::SetFillMode(Ad::FillMode::Fill);
  }
  // The fill mode is set on the class, not on an object, so it would carry over into later tests
  // if it were not put back here.
  void TearDown() override {
    BoardFixture::TearDown();
    AdMediation::SetFillMode(Ad::FillMode::House);
  }
  AdOverlay* Overlay() const { return AdOverlay::Current(); }
  // Presses and releases at the centre of the button's screen rectangle instead of calling its
  // handler, so whatever covers the button can take the touch. The one frame lets the game handle
  // both events.
  void Tap(ff::Button* b) {
    const ff::Vec2 p = ff::RectTransform::Of(&b->GetNode())->ScreenRect().Center();
    platform->PointerDown(p);
    platform->PointerUp(p);
    Frames(1);
  }
  int GameStarts() const {
    int n = 0;
    for (const auto& e : analytics.events) n += e.name == "game_start";
    return n;
  }
};

TEST_F(AdsInGame, AStartInterstitialDelaysTheLayoutAndKeepsTouchesOffTheBoard) {
  UseShippedLevels();
  ApplicationModel::User().SetPassLevel(2);
  StartScene();
  Settle();
  ASSERT_TRUE(BriskADManager::Instance()->IsInterReady("mute", "default"));
  // Starting the scene may already have logged a game_start; clearing the list makes GameStarts()
  // count only the start below.
  analytics.events.clear();
  gm->StartGame();  // level 3 again, now with an interstitial ready
  int layoutFrame = -1, cardFrame = -1;
  for (int f = 1; f <= 30 && layoutFrame < 0; ++f) {
    Frames(1);
    if (cardFrame < 0 && Overlay() && Overlay()->InterstitialShown()) cardFrame = f;
    if (GameStarts() == 1) layoutFrame = f;
  }
  // The ad-break overlay for 0.3 s, the interstitial, the layout 0.3 s after it.
  EXPECT_EQ(cardFrame, 9);
  // Each 0.3 s wait takes 9 frames, so the card comes at 9 and the layout at 9 + 9 = 18.
  EXPECT_EQ(layoutFrame, 18);
  Settle();
  ASSERT_TRUE(Overlay()->InterstitialShown());
  const int32_t moves = gm->MovesMade();
  FoodController* piece = Pieces().front();
  Swipe(Screen(piece), {80, 0});
  Swipe(Screen(piece), {0, 80});
  EXPECT_EQ(gm->MovesMade(), moves);
  Frames(90);
  Tap(Overlay()->View().inter.close);
  EXPECT_FALSE(Overlay()->FullScreenShown());
}

TEST_F(AdsInGame, TheSkipButtonSkipsOnlyWhenTheVideoCardWasWatchedToTheEnd) {
  UseShippedLevels();
  ApplicationModel::User().SetPassLevel(5);
  StartScene();
  Settle();
  Frames(30);  // the skip button has grown in, a video has loaded
  ff::Button* skip = PageManager::Instance()->gamePage->skipBtn;
  Tap(skip);
  ASSERT_TRUE(Overlay()->RewardedShown());
  Frames(60);
  Tap(Overlay()->View().reward.close);  // closed early: no skip
  Frames(2);
  EXPECT_EQ(gm->LvId(), 6);
  Tap(skip);
  ASSERT_TRUE(Overlay()->RewardedShown());
  // The wait is bounded: a video that never plays out fails the level check below instead of
  // hanging the test.
  for (int i = 0; i < 400 && !Overlay()->RewardPlayed(); ++i) Frames(1);
  Tap(Overlay()->View().reward.close);
  Frames(2);
  EXPECT_EQ(gm->LvId(), 7);
}

TEST_F(AdsInGame, KeysReachNothingUnderAFullScreenAd) {
  UseLevel(6, {{0, 1, 2, 3}, {0, -1, -1, -1}});
  StartScene();
  Settle();
  Frames(30);  // the skip button has grown in, a video has loaded
  // One move is on the count before the keys are pressed, so a key that undid it or restarted the
  // level would show as 0.
  SwipeCell(0, 1, MoveDirection::RIGHT);
  Settle();
  GamePage* hud = PageManager::Instance()->gamePage;
  Tap(hud->skipBtn);
  ASSERT_TRUE(Overlay()->RewardedShown());
  for (ff::KeyCode k : {ff::KeyCode::Z, ff::KeyCode::R, ff::KeyCode::Escape}) {
    platform->KeyPress(k);
    Frames(2);
    EXPECT_EQ(gm->LockCnt(), 0) << static_cast<int>(k);
    EXPECT_EQ(gm->MovesMade(), 1) << static_cast<int>(k);
  }
  EXPECT_TRUE(Overlay()->RewardedShown());
  Tap(Overlay()->View().reward.close);
  Frames(2);

  // A page under the ad does not hear its Esc until the ad is gone.
  FoodPage* foods = PageManager::Instance()->foodPage;
  foods->Open();
  Frames(30);
  foods->OnVideoBtnClick();
  ASSERT_TRUE(Overlay()->RewardedShown());
  platform->KeyPress(ff::KeyCode::Escape);
  Frames(30);
  EXPECT_TRUE(foods->IsOpen());
  Tap(Overlay()->View().reward.close);
  Frames(2);
  // The same key and the same 30 frames now close the page, which shows that the earlier press was
  // held back by the ad and not merely checked too soon.
  platform->KeyPress(ff::KeyCode::Escape);
  Frames(30);
  EXPECT_FALSE(foods->IsOpen());
  EXPECT_EQ(gm->MovesMade(), 1);
}

TEST_F(AdsInGame, ATallBannerLiftsTheHudsBottomRow) {
  UseShippedLevels();
  StartScene();
  Frames(5);
  ASSERT_TRUE(Overlay() && Overlay()->BannerShown());
  // 440 dpi on a 540-pixel-wide screen: 50 points are 137.5 pixels, 275 canvas units.
  const ff::UiRect banner = ff::RectTransform::Of(Overlay()->View().banner.root)->ScreenRect();
  // 50 * 440 / 160 = 137.5, a point being one pixel at 160 dpi.
  EXPECT_NEAR(banner.height, 137.5f, 0.5f);
  for (ff::Button* b : {PageManager::Instance()->gamePage->unDOBtn, PageManager::Instance()->gamePage->skipBtn}) {
    auto* caption = b->GetNode().Find("Caption")->GetComponent<ff::Text>();
    EXPECT_GT(caption->Rect()->ScreenRect().y, banner.YMax()) << b->GetNode().Name();
  }
  BriskADManager::Instance()->HideBanner();
  Frames(2);
  // The banner's rectangle was copied while it was shown, so the row can be seen to drop back into
  // the space it had filled.
  EXPECT_LT(ff::RectTransform::Of(PageManager::Instance()->gamePage->skipBtn->GetNode().Parent())->ScreenRect().y,
            banner.YMax());
}

}  // namespace
