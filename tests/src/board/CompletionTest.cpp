#include "model/GameEventManager.h"
#include "presentation/food/FoodModel.h"
#include "src/board/BoardFixture.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/game/GamePassPage.h"
#include "ui/game/GamePassPromptController.h"
#include "ui/pages/GameKeyRewardPage.h"
#include "ui/pages/GameSurpriseGiftPage.h"
#include "ui/pages/PageManager.h"

namespace {

struct Completion : BoardFixture {
  int presented = 0;
  void OnPresented() { ++presented; }
  FoodLoadFinishedEvent Handler() { return FoodLoadFinishedEvent::Of(this, &Completion::OnPresented); }
  void SetUp() override {
    BoardFixture::SetUp();
    GameEventManager::OnFoodLoadFinishedEvent.Subscribe(Handler());
  }
  void TearDown() override {
    GameEventManager::OnFoodLoadFinishedEvent.Unsubscribe(Handler());
    BoardFixture::TearDown();
  }

  // The L of the first level: a food between two covers; won in two swipes.
  void WinL(int32_t lvId) {
    UseLevel(lvId, {{-1, -1, 0, -1}, {-1, 1, 0, -1}});
    StartScene();
    Settle();
    SwipeCell(1, 0, MoveDirection::RIGHT);
    Settle();
    SwipeCell(0, 1, MoveDirection::DOWN);
    ASSERT_TRUE(gm->PassGame());
  }
  // A tap on the pass prompt's full-screen button, down and up in one frame.
  void Tap() {
    const ff::Vec2 centre(kWidth / 2.0f, kHeight / 2.0f);
    platform->PointerDown(centre);
    platform->PointerUp(centre);
    Frames(1);
  }
  // The won level ends on the level-complete screen (a surprise gift first is declined);
  // collecting there starts the next level.
  void CollectAndGoOn() {
    PageManager* pm = PageManager::Instance();
    if (pm->surpriseGiftPage->content->ActiveSelf()) pm->surpriseGiftPage->Close();
    ASSERT_TRUE(pm->gamePassPage->content->ActiveSelf());
    Frames(30);
    pm->gamePassPage->OnNormalCollectBtnClick();
    Frames(60);
    ASSERT_FALSE(pm->gamePassPage->content->ActiveSelf());
  }
  static bool Shows(const FoodController* f, ff::FoodVariant v) {
    ff::Node* n = f->Model()->VariantNode(v);
    return n && n->ActiveInHierarchy();
  }
};

TEST_F(Completion, TheFinishedStackIsPresentedThenThreeTapsEatItAndTheNextLevelStarts) {
  WinL(6);
  const int32_t passLevel = ApplicationModel::User().PassLevel();
  // 0.9 + 0.025 * (3 - 1) s after the winning swipe (which ran 3 frames).
  Frames(24);
  EXPECT_EQ(presented, 0);
  Frames(3);
  EXPECT_EQ(presented, 1);
  // Sorted bottom to top, all under the stack node, which stands on the plate.
  const auto& list = Pieces();
  ff::Node* stack = gm->gameUI.plateRoot->FoodRoot();
  ASSERT_EQ(list.size(), 3u);
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i]->order, static_cast<int32_t>(i));
    EXPECT_EQ(list[i]->GetNode().Parent(), stack);
  }
  EXPECT_EQ(list.front()->type, FoodType::COVER);
  EXPECT_EQ(list.back()->type, FoodType::COVER);
  EXPECT_EQ(stack->Parent(), &gm->gameUI.plateRoot->GetNode());
  auto* prompt = app->Scenes().ActiveScene()->Find("GamePassPrompt")->GetComponent<GamePassPromptController>();
  EXPECT_TRUE(prompt->passGameButton->ActiveSelf());
  EXPECT_TRUE(prompt->fingerUp->ActiveSelf() || prompt->fingerDown->ActiveSelf() || gm->LvId() > 5);

  analytics.events.clear();
  Tap();
  Frames(7);  // the 0.2 s squash, then the first bite
  for (FoodController* f : list) EXPECT_TRUE(Shows(f, ff::FoodVariant::OneBite));
  Tap();
  Frames(7);
  for (FoodController* f : list) EXPECT_TRUE(Shows(f, ff::FoodVariant::TwoBites));
  Tap();
  Frames(7);
  for (FoodController* f : list)
    for (ff::FoodVariant v : {ff::FoodVariant::Whole, ff::FoodVariant::OneBite, ff::FoodVariant::TwoBites})
      EXPECT_FALSE(Shows(f, v));
  Tap();  // a fourth tap takes nothing
  EXPECT_EQ(prompt->clipStep, 3);
  EXPECT_EQ(Count("game_finish"), 0);
  // The spin lasts 2.5 s; at its end the level is passed, and collecting on the
  // level-complete screen lays out the next one.
  Frames(76);
  EXPECT_EQ(Count("game_finish"), 1);
  EXPECT_EQ(ApplicationModel::User().PassLevel(), passLevel + 1);
  CollectAndGoOn();
  EXPECT_EQ(gm->LvId(), 7);
  EXPECT_FALSE(gm->PassGame());
  EXPECT_FALSE(prompt->passGameButton->ActiveSelf());
  EXPECT_FALSE(gm->gameUI.plateRoot->GetNode().ActiveSelf());
  Frames(1);  // the finished stack goes with the frame
  EXPECT_EQ(gm->gameUI.plateRoot->FoodRoot(), nullptr);
  Settle();
  ExpectInvariants();
}

TEST_F(Completion, QuickTapsSkipTheBittenLooksButTheThirdStillFinishesTheLevel) {
  WinL(6);
  Frames(27);
  ASSERT_EQ(presented, 1);
  Tap();
  Tap();
  Tap();
  for (int i = 0; i < 7; ++i) {
    for (FoodController* f : Pieces()) EXPECT_FALSE(Shows(f, ff::FoodVariant::OneBite));
    Frames(1);
  }
  for (FoodController* f : Pieces()) EXPECT_FALSE(Shows(f, ff::FoodVariant::Whole));
  Frames(80);
  EXPECT_EQ(Count("game_finish"), 1);
  CollectAndGoOn();
  EXPECT_EQ(gm->LvId(), 7);
}

TEST_F(Completion, TheLevelsKeyIsCreditedWhenTheLevelIsPassed) {
  ApplicationModel::User().SetKeyCount(2);
  WinL(7);  // the first swipe moved the key's piece
  Frames(27);
  EXPECT_EQ(gm->Level().ObtainKey(), 1);
  EXPECT_EQ(ApplicationModel::User().KeyCount(), 2);
  Tap();
  Tap();
  Tap();
  Frames(90);
  EXPECT_EQ(ApplicationModel::User().KeyCount(), 3);
  EXPECT_TRUE(PageManager::Instance()->keyRewardPage->content->ActiveSelf()) << "three keys open the chest room";
}

TEST_F(Completion, ThePromptsFingerSwitchesOnTutorialLevelsUntilTheFirstBiteAndTheTextGoesAtTheThird) {
  for (int32_t lvId : {3, 6}) {
    SCOPED_TRACE(lvId);
    presented = 0;
    WinL(lvId);
    Frames(27);
    ASSERT_EQ(presented, 1);
    auto* prompt = app->Scenes().ActiveScene()->Find("GamePassPrompt")->GetComponent<GamePassPromptController>();
    int upFrames = 0, downFrames = 0;
    for (int i = 0; i < 30; ++i) {  // one second
      upFrames += prompt->fingerUp->ActiveSelf();
      downFrames += prompt->fingerDown->ActiveSelf();
      EXPECT_FALSE(prompt->fingerUp->ActiveSelf() && prompt->fingerDown->ActiveSelf());
      Frames(1);
    }
    EXPECT_EQ(upFrames > 10 && downFrames > 10, lvId <= 5);
    EXPECT_EQ(upFrames + downFrames, lvId <= 5 ? 30 : 0);
    Tap();
    Frames(30);
    EXPECT_FALSE(prompt->fingerUp->ActiveSelf() || prompt->fingerDown->ActiveSelf());
    EXPECT_TRUE(prompt->tapEat->GetNode().ActiveSelf());
    Tap();
    Tap();
    EXPECT_FALSE(prompt->tapEat->GetNode().ActiveSelf());
    app.reset();
  }
}

}  // namespace
