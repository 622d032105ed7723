/*
 * Plays the food collection page in a running game scene through taps, drags, wheel turns and key
 * presses, then checks the page, the profile, the board lock and the logged events. A typical test
 * sets coins, owned foods and video readiness first, opens the page from the HUD and lets game
 * time run before it looks, because slides and flying coins need frames to finish. A tap on a
 * video button only starts the video; the test then ends it with Watched or Skipped on the fake
 * ads. The gift page and the level-complete screen join in where they hand over to the collection,
 * and a parameterised suite at the end opens the pages through the start option instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/FoodController.h"
#include "model/GameEventManager.h"
#include "model/Texts.h"
#include "scene/Scene.h"
#include "support/GameSceneFixture.h"
#include "tween/TweenManager.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/UiMeshes.h"
#include "ui/game/GamePassPage.h"
#include "ui/pages/FoodGiftPage.h"
#include "ui/pages/FoodPage.h"
#include "ui/pages/FoodPageFoodFrame.h"
#include "ui/pages/PageManager.h"
#include "ui/pages/SlidePanel.h"

namespace {

// Holds the two pages the tests look at. Both pointers are borrowed from PageManager once the
// board has settled, and a failed ASSERT in SetUp keeps the test body from running with a null
// page.
struct FoodPageTest : GameSceneFixture {
  FoodPage* page = nullptr;
  FoodGiftPage* gift = nullptr;
  void SetUp() override {
    GameSceneFixture::SetUp();
    ASSERT_TRUE(Settle());
    page = PageManager::Instance()->foodPage;
    gift = PageManager::Instance()->foodGiftPage;
    ASSERT_NE(page, nullptr);
    ASSERT_NE(gift, nullptr);
  }
  static UserDataModel& User() { return ApplicationModel::User(); }
  // Looks the node up afresh below the active scene's Canvas on each call, so nothing found here
  // is kept from one scene to the next.
  ff::Node* Find(const char* name) { return app->Scenes().ActiveScene()->Find("Canvas")->FindInDescendants(name); }
  void OpenFromHud() {
    TapNode(Find("FoodBtn"));
    Seconds(0.6f);
  }
  // Owns these foods too, each unlocked as a chest or a gift would (the event included).
  static void Own(const std::vector<int32_t>& foods) {
    for (int32_t f : foods) ApplicationModel::UnLockFood(f);
  }
  // The catalogue's indexes in rising order without those in keep. With a catalogue of 8 and keep
  // {5, 7} it gives 0, 1, 2, 3, 4, 6. An index in keep that lies outside the catalogue changes
  // nothing.
  static std::vector<int32_t> AllBut(std::vector<int32_t> keep) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < static_cast<int32_t>(ApplicationModel::foodList.size()); ++i)
      if (std::find(keep.begin(), keep.end(), i) == keep.end()) v.push_back(i);
    return v;
  }
  // A pulse is recognised by a running tween on the button's own node, so a tween of another kind
  // on that node would count as well.
  static bool Pulsing(const ff::Button* b) { return ff::Tweens().IsTweening(b->NodePtr()); }
  bool Covered() const { return page->obtainFoodCover->ActiveSelf(); }
  size_t Events(const std::string& name) const {
    size_t n = 0;
    for (const auto& e : analytics.events) n += e.name == name;
    return n;
  }
  // Searches from the newest event backwards, so an earlier event of the same name does not hide
  // the latest one. The result points into the log itself and is null when no such event was
  // logged.
  const FakeAnalyticsService::Event* Last(const std::string& name) const {
    for (auto it = analytics.events.rbegin(); it != analytics.events.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
};

// The coin count and the coins flying in are written as the player's language writes
// numbers.
TEST_F(FoodPageTest, CoinCountsOfThousandsAreWrittenInThePlayersLanguage) {
  std::string error;
  ASSERT_TRUE(Texts::Use("de", error)) << error;
  User().SetMoneyCount(12500);
  ads->rewardReady = true;
  OpenFromHud();
  ASSERT_TRUE(page->IsOpen());
  EXPECT_EQ(page->titleMoneyText->GetText(), "12.500");
  // Below a thousand there is nothing to group, so German writes the 150 coins as English would.
  EXPECT_EQ(page->obtainMoneyVideoText->GetText(), "+150");
  TapNode(&page->obtainMoneyVideoBtn->GetNode());
  ads->Watched();
  Seconds(2.5f);
  // 12500 and the video's 150 make 12650, with the German point again. The wait before it gives
  // the coins time to land, as they are added only then.
  EXPECT_EQ(page->titleMoneyText->GetText(), "12.650");
  // The language is set through a static call and not on the page, so it is put back to English
  // here for whatever runs next in this process.
  Texts::Use(Texts::kEnglish, error);
}

TEST_F(FoodPageTest, ShortOfCoinsTheVideoPulsesAndTheWatchedVideosCoinsLiftTheCover) {
  // 120 coins against a price of 150: the buy button is covered and still while the video button
  // pulses. The 150 coins from the video bring the balance to 270, which is enough to lift the
  // cover.
  User().SetMoneyCount(120);
  ads->rewardReady = true;
  OpenFromHud();
  ASSERT_TRUE(page->IsOpen());
  EXPECT_EQ(Board().LockCnt(), 1);
  EXPECT_EQ(page->obtainFoodMoneyText->GetText(), "150");
  EXPECT_EQ(page->titleMoneyText->GetText(), "120");
  EXPECT_TRUE(Pulsing(page->obtainMoneyVideoBtn));
  EXPECT_FALSE(Pulsing(page->obtainFoodBtn));
  EXPECT_TRUE(Covered());
  EXPECT_FALSE(page->obtainMoneyVideoBtnLoadReward->ActiveSelf());
  EXPECT_EQ(Events("game_book_page_show"), 1u);

  TapNode(&page->obtainFoodBtn->GetNode());  // short: only the sound
  EXPECT_FALSE(gift->IsOpen());
  TapNode(&page->obtainMoneyVideoBtn->GetNode());
  ASSERT_EQ(ads->shown.size(), 1u);
  // The buy button is blocked while the video is up, so no purchase can start before the outcome
  // is known.
  EXPECT_FALSE(page->obtainFoodBtn->Interactable());
  ads->Watched();
  app->RunFrames(2);
  EXPECT_TRUE(page->obtainMoneyVideoBtn->Interactable());  // at once, coins still flying
  // The balance is still the old one two frames after the video: the coins are paid at the end of
  // their flight, not when the video ends.
  EXPECT_EQ(User().MoneyCount(), 120);
  Seconds(2.5f);
  EXPECT_EQ(User().MoneyCount(), 270);
  EXPECT_EQ(page->titleMoneyText->GetText(), "270");
  EXPECT_FALSE(Covered());
  // The cover follows the new balance, but the pulse stays on the video button even though 270 now
  // covers the price.
  EXPECT_TRUE(Pulsing(page->obtainMoneyVideoBtn));
  const auto* click = Last("game_video_button_click");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->Find("name")->text, "extra_coin");
  const auto* e = Last("obtain_coin");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Find("coin_num")->integer, 150);
  EXPECT_EQ(e->Find("product_type")->text, "extra_coin");
  EXPECT_EQ(e->Find("origin"), nullptr);
}

TEST_F(FoodPageTest, EnoughCoinsPulseTheBuyButtonAndNoVideoShowsTheLoadingMarkerUntilOneIsReady) {
  User().SetMoneyCount(200);
  OpenFromHud();
  EXPECT_TRUE(Pulsing(page->obtainFoodBtn));
  EXPECT_FALSE(Pulsing(page->obtainMoneyVideoBtn));
  EXPECT_FALSE(Covered());
  EXPECT_TRUE(page->obtainMoneyVideoBtnLoadReward->ActiveSelf());
  TapNode(&page->obtainMoneyVideoBtn->GetNode());  // no video yet: nothing shown
  EXPECT_TRUE(ads->shown.empty());
  ads->rewardReady = true;
  // Long enough for the page to look for a video again by itself; the marker goes without a tap or
  // a reopening.
  Seconds(0.6f);
  EXPECT_FALSE(page->obtainMoneyVideoBtnLoadReward->ActiveSelf());
  // The video went again before the tap: nothing is shown, the marker comes back and the
  // poll looks again.
  ads->rewardReady = false;
  TapNode(&page->obtainMoneyVideoBtn->GetNode());
  EXPECT_TRUE(ads->shown.empty());
  EXPECT_TRUE(page->obtainMoneyVideoBtnLoadReward->ActiveSelf());
  ads->rewardReady = true;
  Seconds(0.6f);
  EXPECT_FALSE(page->obtainMoneyVideoBtnLoadReward->ActiveSelf());
  // A video that is not watched to the end pays nothing; both buttons work again.
  TapNode(&page->obtainMoneyVideoBtn->GetNode());
  ASSERT_EQ(ads->shown.size(), 1u);
  ads->Skipped();
  // The same wait after which a watched video has paid, so a payment that came late would show up
  // here too.
  Seconds(2.5f);
  EXPECT_EQ(User().MoneyCount(), 200);
  EXPECT_TRUE(page->obtainFoodBtn->Interactable());
  EXPECT_TRUE(page->obtainMoneyVideoBtn->Interactable());
}

// The first half of the catalogue is owned before the first visit and the last food is added while
// the page is closed, so the count must be total / 2 + 1, rounded down before the one is added.
// With 41 foods that reads 21/41.
TEST_F(FoodPageTest, TheBarAndTextCountOwnedFoodsAndTilesFollowUnlocksWhileClosed) {
  const int32_t total = static_cast<int32_t>(ApplicationModel::foodList.size());
  std::vector<int32_t> half;
  for (int32_t i = 0; i < total / 2; ++i) half.push_back(i);
  Own(half);
  // No tiles until the first visit; they are made then, from what is owned by then.
  EXPECT_TRUE(page->foodFrameList.empty());
  OpenFromHud();
  ASSERT_EQ(page->foodFrameList.size(), static_cast<size_t>(total));
  EXPECT_TRUE(page->foodFrameList.at(0)->isUnlock);
  Platform().KeyPress(ff::KeyCode::Escape);
  Seconds(0.6f);
  ASSERT_FALSE(page->IsOpen());
  ApplicationModel::UnLockFood(total - 1);  // unlocked elsewhere while the page is closed
  // The tiles made on the first visit outlive the closing, and the unlock reaches them at once,
  // before the page is opened again.
  FoodPageFoodFrame* last = page->foodFrameList.at(total - 1);
  EXPECT_TRUE(last->isUnlock);
  OpenFromHud();
  EXPECT_EQ(page->procressText->GetText(), std::to_string(total / 2 + 1) + "/" + std::to_string(total));
  // On screen, where the player sees it: the marker's share of the way along the bar.
  const float x0 = ScreenCentre(page->processStart).x, x1 = ScreenCentre(page->processEnd).x;
  // The share below is divided by this length, so the bar must have a real width on screen for the
  // tolerance to mean anything.
  ASSERT_GT(x1 - x0, 100);
  EXPECT_NEAR((ScreenCentre(page->procress).x - x0) / (x1 - x0), (total / 2 + 1) / static_cast<float>(total), 1e-3);
  EXPECT_TRUE(ff::Tweens().IsTweening(last->foodRoot));              // owned: turning
  EXPECT_FALSE(ff::Tweens().IsTweening(page->foodFrameList.at(total - 2)->foodRoot));  // locked: still

  // Indexes outside the tiles change none of them.
  for (int32_t bad : {total, total + 5, -1}) GameEventManager::SendOnFoodUnLockEvent(bad);
  size_t owned = 0;
  for (FoodPageFoodFrame* f : page->foodFrameList) owned += f->isUnlock;
  EXPECT_EQ(owned, static_cast<size_t>(total / 2 + 1));
}

TEST_F(FoodPageTest, TheMarkerStandsAtTheOwnedShareOfTheBarAndTheTextReadsOwnedOverTotal) {
  struct Case {
    size_t owned, total;
    const char* text;
  };
  for (const Case c : {Case{10, 40, "10/40"}, Case{5, 40, "5/40"}, Case{40, 40, "40/40"}}) {
    SCOPED_TRACE(c.text);
    ApplicationModel::foodList.resize(c.total);  // a catalogue of this many foods
    std::vector<int32_t> foods;
    for (int32_t i = 0; i < static_cast<int32_t>(c.owned); ++i) foods.push_back(i);
    User().SetUnlockFoodList(foods);
    OpenFromHud();
    EXPECT_EQ(page->procressText->GetText(), c.text);
    const float x0 = ScreenCentre(page->processStart).x, x1 = ScreenCentre(page->processEnd).x;
    EXPECT_NEAR((ScreenCentre(page->procress).x - x0) / (x1 - x0), static_cast<float>(c.owned) / c.total, 1e-3);
    // The next round opens the page with a tap on the HUD's food button, so this one has to be
    // gone first.
    Platform().KeyPress(ff::KeyCode::Escape);
    Seconds(0.6f);
  }
}

TEST_F(FoodPageTest, TheLastFoodUnlockedWhileOpenStopsBothPulsesAndCoversTheBuyButton) {
  User().SetMoneyCount(1000);
  const int32_t lastFood = static_cast<int32_t>(ApplicationModel::foodList.size()) - 1;
  // Two foods stay locked, so the first unlock below leaves one to get and the second leaves none.
  // The 1000 coins keep money from being the reason for the change.
  Own(AllBut({5, lastFood}));
  OpenFromHud();
  ASSERT_TRUE(Pulsing(page->obtainFoodBtn));
  ApplicationModel::UnLockFood(5);
  EXPECT_TRUE(Pulsing(page->obtainFoodBtn));  // still enough coins: unchanged
  ApplicationModel::UnLockFood(lastFood);
  EXPECT_FALSE(Pulsing(page->obtainFoodBtn));
  EXPECT_FALSE(Pulsing(page->obtainMoneyVideoBtn));
  // A pulse stopped halfway must not leave the button at an in-between size.
  EXPECT_FLOAT_EQ(page->obtainFoodBtn->GetNode().LocalScale().x, 1);
  EXPECT_TRUE(Covered());
}

// The purchase itself is the gift page's; here, what the collection below does with it.
TEST_F(FoodPageTest, TheBuyButtonOpensTheGiftPageAndThePageBelowFollowsThePurchase) {
  User().SetMoneyCount(300);
  OpenFromHud();
  TapNode(&page->obtainFoodBtn->GetNode());
  ASSERT_TRUE(gift->IsOpen());
  EXPECT_EQ(Events("game_random_furniture_click"), 1u);
  // A new food is added at the end of the owned list, so the last entry is the one just bought.
  const int32_t bought = User().UnlockFoodList().back();
  FoodPageFoodFrame* tile = page->foodFrameList.at(bought);
  EXPECT_TRUE(tile->isUnlock);
  EXPECT_TRUE(ff::Tweens().IsTweening(tile->foodRoot));
  EXPECT_EQ(page->procressText->GetText(), "6/" + std::to_string(ApplicationModel::foodList.size()));
  EXPECT_EQ(page->titleMoneyText->GetText(), "150");
  EXPECT_EQ(page->obtainFoodMoneyText->GetText(), "175");
  // 150 left for a price of 175: the buy button is covered and still, the video asks to
  // be watched (and, with none ready, shows that it is loading).
  EXPECT_TRUE(Covered());
  EXPECT_FALSE(Pulsing(page->obtainFoodBtn));
  EXPECT_FLOAT_EQ(page->obtainFoodBtn->GetNode().LocalScale().x, 1);
  EXPECT_TRUE(Pulsing(page->obtainMoneyVideoBtn));
  EXPECT_TRUE(page->obtainMoneyVideoBtnLoadReward->ActiveSelf());
}

TEST_F(FoodPageTest, OnceTheLastFoodOnSaleIsBoughtTheBuyButtonCannotBeUsed) {
  User().SetMoneyCount(500);
  std::vector<int32_t> keep{5};
  // The reward foods stay locked as well, but they are never on sale. Food 5 is therefore the only
  // one that can be bought, and the button must go dead after it although the collection is not
  // complete.
  for (int32_t r : ApplicationModel::RewardFoodIndexList) keep.push_back(r);
  Own(AllBut(keep));
  OpenFromHud();
  TapNode(&page->obtainFoodBtn->GetNode());
  ASSERT_TRUE(gift->IsOpen());
  // The gift page's close button appears only after the reveal, so a tap before that would not
  // close it.
  Seconds(3);
  TapNode(&gift->closeBtn->GetNode());
  ASSERT_FALSE(gift->IsOpen());
  Platform().KeyPress(ff::KeyCode::Escape);
  Seconds(0.6f);
  ASSERT_FALSE(page->IsOpen());
  OpenFromHud();
  EXPECT_FALSE(page->obtainFoodBtn->Interactable());
  EXPECT_FALSE(Pulsing(page->obtainFoodBtn));
  EXPECT_FALSE(Pulsing(page->obtainMoneyVideoBtn));
  // Read after the purchase, so that the check below sees only what the tap on the dead button
  // does. Of the 500 coins 350 are left, so a lack of money is not what stops it.
  const int32_t coins = User().MoneyCount();
  TapNode(&page->obtainFoodBtn->GetNode());
  EXPECT_FALSE(gift->IsOpen());
  EXPECT_EQ(User().MoneyCount(), coins);
}

TEST_F(FoodPageTest, TheTilesScrollByDragAndWheelAndTilesOutOfViewAreNotDrawn) {
  OpenFromHud();
  ff::RectTransform* list = ff::RectTransform::Of(page->scollContent);
  // The list's resting place. Its y grows as the player moves down the list, so top is also the
  // lowest value it may come back to.
  const float top = list->AnchoredPosition().y;
  // A tile counts as drawn when the meshes on its frame, the parent of foodRoot, are enabled. The
  // tile's node can stay in the list while its meshes are off.
  auto drawn = [&](size_t i) {
    return page->foodFrameList.at(i)->foodRoot->Parent()->GetComponent<ff::UiMeshes>()->Enabled();
  };
  const size_t lastTile = page->foodFrameList.size() - 1;
  EXPECT_TRUE(drawn(0));
  EXPECT_FALSE(drawn(lastTile));

  const ff::Vec2 mid = ScreenCentre(page->viewport);
  Platform().Wheel(mid, -3);  // towards the player: further down the list
  app->RunFrames(2);
  const float wheeled = list->AnchoredPosition().y;
  EXPECT_GT(wheeled, top);
  Platform().Wheel(mid, 50);  // far past the top: it stops there
  app->RunFrames(2);
  EXPECT_NEAR(list->AnchoredPosition().y, top, 1e-3);

  Platform().PointerDown(mid);
  app->RunFrames(1);
  for (int i = 1; i <= 10; ++i) {
    Platform().PointerMove(mid + ff::Vec2(0, 60.0f * i));
    app->RunFrames(1);
  }
  Platform().PointerUp(mid + ff::Vec2(0, 600));
  Seconds(2);
  EXPECT_GT(list->AnchoredPosition().y, top + 100);
  EXPECT_TRUE(page->IsOpen());  // an upward drag scrolls, it does not close
  // Scrolled to the end: the last tile is drawn, the first is not.
  Platform().Wheel(mid, -100);
  app->RunFrames(2);
  EXPECT_TRUE(drawn(lastTile));
  EXPECT_FALSE(drawn(0));
}

// The same swipe on the same piece is made twice: under the open page it must count no move, and
// once the page has gone it must count one. In between, a drag to the right takes the page away.
TEST_F(FoodPageTest, WhileOpenTheBoardIsLockedAndADragRightThrowsThePageOutForGood) {
  OpenFromHud();
  EXPECT_EQ(Board().LockCnt(), 1);
  FoodController* piece = Board().Level().FoodList().at(1);
  Swipe(piece->GetNode().Position(), {1, 0});
  EXPECT_EQ(Board().MovesMade(), 0);
  Seconds(0.5f);  // that swipe dragged the panel a little: it springs back first
  ASSERT_TRUE(page->IsOpen());

  const ff::Vec2 at = ScreenCentre(page->viewport);
  ff::Node* panel = page->slide->boardRoot;
  Platform().PointerDown(at);
  app->RunFrames(1);
  // Ten steps of 20 pixels, one a frame, carry the pointer 200 pixels to the right, past the 150
  // at which the page is thrown out.
  for (int i = 1; i <= 10; ++i) {
    Platform().PointerMove(at + ff::Vec2(20.0f * i, 0));
    app->RunFrames(1);
  }
  // Thrown out past 150 pixels: letting go does not spring it back, nor does a new drag
  // hold it.
  Platform().PointerUp(at + ff::Vec2(200, 0));
  app->RunFrames(2);
  const float leaving = panel->LocalPosition().x;
  Platform().PointerDown(at);
  app->RunFrames(1);
  Platform().PointerMove(at + ff::Vec2(-100, 0));
  app->RunFrames(1);
  Platform().PointerUp(at + ff::Vec2(-100, 0));
  app->RunFrames(1);
  // The second drag pulled 100 pixels to the left, yet the panel must be further right than before
  // it.
  EXPECT_GT(panel->LocalPosition().x, leaving);
  Seconds(0.5f);
  EXPECT_FALSE(page->IsOpen());
  EXPECT_EQ(Board().LockCnt(), 0);
  // No tween may be left under the page's id once it is closed.
  EXPECT_FALSE(ff::Tweens().IsTweening(FoodPage::kTweenId));
  Swipe(piece->GetNode().Position(), {1, 0});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Board().MovesMade(), 1);
}

TEST_F(FoodPageTest, EscClosesThePage) {
  OpenFromHud();
  Platform().KeyPress(ff::KeyCode::Escape);
  Seconds(0.6f);
  EXPECT_FALSE(page->IsOpen());
  EXPECT_EQ(Board().LockCnt(), 0);
}

TEST_F(FoodPageTest, TheLevelCompleteScreensNewFoodButtonOpensThePageOverIt) {
  User().SetMoneyCount(200);  // enough for a food: the screen offers the collection
  GamePassPage* pass = PageManager::Instance()->gamePassPage;
  pass->Open();
  Seconds(1);
  ASSERT_TRUE(pass->openFoodPageBtn->GetNode().ActiveInHierarchy());
  TapNode(&pass->openFoodPageBtn->GetNode());
  Seconds(0.6f);
  ASSERT_TRUE(page->IsOpen());
  // ActiveSelf, not ActiveInHierarchy: the button itself has been switched off, not just hidden
  // along with a parent.
  EXPECT_FALSE(pass->openFoodPageBtn->GetNode().ActiveSelf());
  Platform().KeyPress(ff::KeyCode::Escape);
  Seconds(0.6f);
  EXPECT_FALSE(page->IsOpen());
  EXPECT_TRUE(pass->content->ActiveSelf());  // the screen below is still there
}

TEST_F(FoodPageTest, OnceCollectIsPressedTheNewFoodButtonOpensNothing) {
  User().SetMoneyCount(200);
  GamePassPage* pass = PageManager::Instance()->gamePassPage;
  pass->Open();
  Seconds(1);
  TapNode(&pass->collectMoneyBtn->GetNode());
  // Checked right after the tap, as the button must be dead from the moment the coins start to fly
  // and not only when the screen closes.
  EXPECT_FALSE(pass->openFoodPageBtn->Interactable());
  TapNode(&pass->openFoodPageBtn->GetNode());  // while the coins fly
  Seconds(0.6f);
  EXPECT_FALSE(page->IsOpen());
  EXPECT_TRUE(Settle()) << "the next level is free to play";
}

// Two payments overlap here: the video's 150 coins outlive the page that started them, and the
// level's reward is collected on top. Neither may overwrite the other, so a reward of 50 must end
// at 200 + 150 + 50 = 400.
TEST_F(FoodPageTest, VideoCoinsStillFlyingWhenTheLevelsAreCollectedArePaidToo) {
  User().SetMoneyCount(200);
  ads->rewardReady = true;
  GamePassPage* pass = PageManager::Instance()->gamePassPage;
  pass->Open();
  Seconds(1);
  // Taken before the collect button is pressed, so the expected sum rests on the reward as it was
  // offered.
  const int32_t level = pass->rewardMoneyCount;
  TapNode(&pass->openFoodPageBtn->GetNode());
  Seconds(0.6f);
  TapNode(&page->obtainMoneyVideoBtn->GetNode());
  ads->Watched();
  Platform().KeyPress(ff::KeyCode::Escape);  // the page goes while its 150 coins fly
  Seconds(0.6f);
  ASSERT_FALSE(page->IsOpen());
  TapNode(&pass->collectMoneyBtn->GetNode());
  Seconds(3);
  EXPECT_EQ(User().MoneyCount(), 200 + 150 + level);
  // One event for each source: the coins are logged as two gains, not as one sum.
  EXPECT_EQ(Events("obtain_coin"), 2u);
  EXPECT_FALSE(pass->content->ActiveSelf());
}

// --page food|gift: the collection opens over the laid-out first level, after its start
// is logged; the gift page buys on top of it.
struct PageOptionTest : GameSceneFixture, testing::WithParamInterface<const char*> {
  // Passes the test's parameter on as the page to open, so the app opens it by itself without a
  // tap.
  ff::AppOptions Options() const override {
    ff::AppOptions o;
    o.page = GetParam();
    return o;
  }
};

TEST_P(PageOptionTest, TheScreenOpensOnceTheFirstLevelIsLaidOut) {
  FoodPage* food = PageManager::Instance()->foodPage;
  ASSERT_TRUE(app->RunUntil([food] { return food->IsOpen(); }, 30));
  EXPECT_FALSE(Board().Level().FoodList().empty());
  const std::vector<std::string> names = analytics.Names();
  const auto start = std::find(names.begin(), names.end(), "game_start");
  const auto show = std::find(names.begin(), names.end(), "game_book_page_show");
  ASSERT_NE(show, names.end());
  // If game_start was never logged, start is the end of the list and lies behind show, so this
  // fails in that case too.
  EXPECT_LT(start, show) << "the page was shown before the level started";
  // With "gift" both pages are open, the gift page above the collection; with "food" the gift page
  // must stay shut.
  EXPECT_EQ(PageManager::Instance()->foodGiftPage->IsOpen(), std::string(GetParam()) == "gift");
}

// The parameter doubles as the test's name suffix, so each value has to be unique and made of
// characters that gtest allows in a name.
INSTANTIATE_TEST_SUITE_P(Pages, PageOptionTest, testing::Values("food", "gift"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
