#include <cstdio>
#include <string>

#include "autoplay/AutoPlayer.h"
#include "game/TouchReach.h"
#include "ui/game/GamePageHint.h"
#include "physics/BoxCollider.h"
#include "scene/Scene.h"
#include "src/board/BoardFixture.h"

namespace {

struct AutoPlay : BoardFixture {
  AutoPlayer* player = nullptr;
  std::FILE* out = nullptr;
  char* text = nullptr;
  size_t textSize = 0;

  void TearDown() override {
    BoardFixture::TearDown();
    if (out) std::fclose(out);
    std::free(text);
  }
  void StartPlayer() {
    out = ::open_memstream(&text, &textSize);
    player = app->Scenes().ActiveScene()->CreateNode("AutoPlayer")->AddComponent<AutoPlayer>(-1, out);
  }
  std::string Printed() {
    std::fflush(out);
    return std::string(text, textSize);
  }
};

// The last move of this level puts the cover at (0,0) onto the tower built at (1,0) of the
// thickest foods. From the camera the tower stands in front of the cover's centre: a touch
// there holds the tower, which has no stack below it.
TEST_F(AutoPlay, AStackPartlyHiddenByATallerOneIsTouchedWhereTheRayReachesIt) {
  UseLevel(7, {{0, -1, -1, -1}, {0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {-1, 12, -1, -1}});
  ApplicationModel::User().SetUnlockFoodList({0, 12, 35});  // donut and cake, 0.24 thick
  StartScene();
  Settle();
  StartPlayer();
  ASSERT_TRUE(app->RunUntil([this] { return gm->MovesMade() == 12 && gm->AcceptsInput() && !AnyPieceTweening(); },
                            3000));
  FoodController* cover = At(0, 0);
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(gm->PickRoot(Screen(cover)), At(1, 0)) << "the tower no longer hides the cover's centre";
  EXPECT_TRUE(app->RunUntil([this] { return player->LevelsPassed() == 1; }, 600)) << Printed();
  EXPECT_FALSE(app->QuitRequested()) << Printed();
}

// Every stack but the cover at (0,1) piled onto the cover below it: the tower hides the
// first cover from every ray. Flipping the tower onto it wins as well.
TEST_F(AutoPlay, AStackHiddenWhollyGivesWayToAnotherWinningMove) {
  UseLevel(7, {{-1, 0, -1, -1}, {1, 0, 2, -1}, {3, 4, 5, -1}, {6, 7, 8, -1}, {9, 10, 11, -1}, {12, 13, 14, -1}});
  ApplicationModel::User().SetUnlockFoodList({0, 12, 35});
  StartScene();
  Settle();
  for (int row = 5; row >= 2; --row)
    for (int col = 0; col < 3; ++col) {
      SwipeCell(row, col, MoveDirection::UP);
      Settle();
    }
  SwipeCell(1, 0, MoveDirection::RIGHT);
  Settle();
  SwipeCell(1, 2, MoveDirection::LEFT);
  Settle();
  ASSERT_EQ(gm->MovesMade(), 14);
  FoodController* hidden = At(0, 1);
  FoodController* tower = At(1, 1);
  ASSERT_EQ(TouchReach::PointOn(*hidden), std::nullopt) << "the tower no longer hides the cover";
  // The hint, too, shows the move a finger can make.
  const HintAdvice hint = GamePageHint::Advise();
  ASSERT_EQ(hint.kind, HintAdvice::Kind::MOVE);
  EXPECT_EQ(hint.move.from, tower->initRowCol->Cell());
  StartPlayer();
  EXPECT_TRUE(app->RunUntil([this] { return player->LevelsPassed() == 1; }, 600)) << Printed();
  EXPECT_EQ(*tower->parentRowCol, *hidden->initRowCol);
}

// A board no touch can reach: the run ends with one line and a failing status instead of
// trying for ever.
TEST_F(AutoPlay, ABoardThatMakesNoMoveEndsTheRunWithALineAndStatusOne) {
  UseLevel(7, {{0, 1, 2, 0}});
  StartScene();
  Settle();
  for (FoodController* f : Pieces()) f->GetNode().GetComponent<ff::BoxCollider>()->SetEnabled(false);
  StartPlayer();
  EXPECT_TRUE(app->RunUntil([this] { return app->QuitRequested(); }, 600));
  EXPECT_EQ(app->ExitStatus(), 1);
  EXPECT_EQ(gm->MovesMade(), 0);
  const std::string printed = Printed();
  EXPECT_NE(printed.find("level 7: no move after 20 attempts; autoplay stops\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("no move"), printed.rfind("no move")) << printed;
}

}  // namespace
