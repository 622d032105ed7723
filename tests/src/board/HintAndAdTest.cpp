#include "src/board/BoardFixture.h"

namespace {

struct HintAndAd : BoardFixture {
  std::pair<RowColModel, RowColModel> Hint() {
    FoodController* start = nullptr;
    FoodController* end = nullptr;
    if (!gm->CheckLearnAndSetStartAndEnd(start, end)) return {{-9, -9}, {-9, -9}};
    return {*start->currentRowCol, *end->currentRowCol};
  }
};

TEST_F(HintAndAd, TheHintLeadsToAStackThatCanMoveOnAndFallsBackToTheCovers) {
  // One row: the food's neighbours have no further neighbour, so no hint.
  UseLevel(1, {{0, 1, 0, -1}});
  StartScene();
  Settle();
  const std::pair<RowColModel, RowColModel> none{{-9, -9}, {-9, -9}};
  EXPECT_EQ(Hint(), none);
  // With the food on a cover, no unmoved food is left: from the first cover to the second.
  SwipeCell(0, 1, MoveDirection::LEFT);
  Settle();
  EXPECT_EQ(Hint(), std::make_pair(RowColModel(0, 0), RowColModel(0, 2)));
  app.reset();

  // 2 x 2: the first food (top right) goes left onto the cover, which has a neighbour below.
  UseLevel(2, {{0, 1, -1, -1}, {1, 0, -1, -1}});
  StartScene();
  Settle();
  EXPECT_EQ(Hint(), std::make_pair(RowColModel(0, 1), RowColModel(0, 0)));
}

struct InterReadyBackEnd : ReadyAdBackEnd {
  std::vector<std::string>* shown;
  explicit InterReadyBackEnd(std::vector<std::string>* s) : shown(s) {}
  bool IsInterReady(const std::string&) override { return true; }
  void ShowInter(const std::string& s) override { shown->push_back(s); }
};

TEST_F(HintAndAd, FromTheThirdLevelAReadyInterstitialComesBeforeTheLayout) {
  std::vector<std::string> shown;
  BriskADManager::SetBackEndFactory([&shown] { return std::make_unique<InterReadyBackEnd>(&shown); });
  for (int32_t passLevel : {1, 2}) {
    SCOPED_TRACE(passLevel);
    shown.clear();
    UseLevel(passLevel + 1, {{0, 1, 0, -1}});
    StartScene();
    if (passLevel < 2) {
      EXPECT_EQ(Pieces().size(), 3u);  // laid out at once
      EXPECT_TRUE(shown.empty());
    } else {
      EXPECT_TRUE(Pieces().empty());
      EXPECT_EQ(gm->LockCnt(), 1);
      EXPECT_TRUE(gm->gameUI.adBreak->ActiveSelf());
      Frames(9);  // 0.3 s: the interstitial is asked for, the overlay goes
      EXPECT_EQ(shown, std::vector<std::string>{"main_inter"});
      EXPECT_FALSE(gm->gameUI.adBreak->ActiveSelf());
      EXPECT_TRUE(Pieces().empty());
      Frames(9);  // 0.6 s
      EXPECT_EQ(Pieces().size(), 3u);
      EXPECT_EQ(gm->LockCnt(), 0);
    }
    app.reset();
    BriskADManager::ResetForTests();
    BriskADManager::SetBackEndFactory([&shown] { return std::make_unique<InterReadyBackEnd>(&shown); });
  }
}

}  // namespace
