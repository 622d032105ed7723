/*
 * Checks how the rows of a level become a scene: where the pieces stand, which camera spot is used
 * and which food carries a key or a label. The scene tests hand rows to UseLevel, adjust user
 * state where needed, and only then call StartScene, which builds the board from both. Pieces()
 * lists the pieces row by row, so an index stands for a cell.
 */
#include <set>

#include "board/GameCameraRoot.h"
#include "board/RowColModel.h"
#include "src/board/BoardFixture.h"

namespace {

TEST(RowColModel, DirectionsNeighboursEqualityAndText) {
  const RowColModel c(2, 1);
  // The answer is the way from the argument to c, not from c: (3, 1) lies one row below (2, 1),
  // since rows count downwards, and reaches it by moving UP. A cell asked about itself gives
  // UNKNOWN.
  EXPECT_EQ(c.GetDirectWithSelf(RowColModel(3, 1)), MoveDirection::UP);
  EXPECT_EQ(c.GetDirectWithSelf(RowColModel(1, 1)), MoveDirection::DOWN);
  EXPECT_EQ(c.GetDirectWithSelf(RowColModel(2, 2)), MoveDirection::LEFT);
  EXPECT_EQ(c.GetDirectWithSelf(RowColModel(2, 0)), MoveDirection::RIGHT);
  EXPECT_EQ(c.GetDirectWithSelf(c), MoveDirection::UNKNOWN);
  EXPECT_EQ(RowColModel(0, 0).Up(), RowColModel(-1, 0));
  EXPECT_EQ(RowColModel(0, 2).ToString(), "{row:0,col:2}");
}

struct LevelSetUp : BoardFixture {};

TEST_F(LevelSetUp, EmptyColumnsAndRowsAreTrimmedOnACopyAndTheGridIsCentred) {
  // Columns 0 and 3 and row 1 hold only -1, so the 3 x 4 rows shrink to {0, 5}, {3, 0}: four
  // pieces.
  UseLevel(1, {{-1, 0, 5, -1}, {-1, -1, -1, -1}, {-1, 3, 0, -1}});
  // auto makes a copy here, so the comparison further down can notice a change made in place.
  const auto catalogue = ApplicationModel::levelDataList[0].arrange2DList;
  StartScene();
  ASSERT_EQ(Pieces().size(), 4u);
  struct Want {
    int row, col;
    float x, y;
    FoodType type;
  };
  // Cells are one unit wide and centred on the origin, so here x = col - 0.5 and y = 0.5 - row:
  // cell (1, 0) is at (-0.5, -0.5).
  const Want want[] = {{0, 0, -0.5f, 0.5f, FoodType::COVER},
                       {0, 1, 0.5f, 0.5f, FoodType::NORMAL},
                       {1, 0, -0.5f, -0.5f, FoodType::NORMAL},
                       {1, 1, 0.5f, -0.5f, FoodType::COVER}};
  for (size_t i = 0; i < 4; ++i) {
    const FoodController* f = Pieces()[i];
    EXPECT_EQ(*f->initRowCol, RowColModel(want[i].row, want[i].col));
    EXPECT_EQ(f->initLocalPosition, ff::Vec3(want[i].x, want[i].y, 0));
    EXPECT_EQ(f->type, want[i].type);
    // Dropping from 7 units towards the viewer.
    EXPECT_LT(f->GetNode().LocalPosition().z, -5);
  }
  EXPECT_NEAR(gm->foodToLandDelayTime, 0.2f, 1e-5f);
  EXPECT_EQ(gm->LockCnt(), 0);  // input is accepted while the pieces drop
  // The catalogue keeps its rows for the replays after the last level.
  EXPECT_EQ(ApplicationModel::levelDataList[0].arrange2DList, catalogue);
  // Two columns: the narrow camera spot.
  GameCameraRoot* rig = gm->gameUI.gameSceneCamera;
  EXPECT_EQ(rig->_Camera()->GetNode().Position(), rig->cameraThreeCol->Position());
  // The fourth piece lands 0.4 + 0.05 * 4 s after the layout, which was in the first frame.
  Frames(16);
  // At 30 frames a second 0.6 s is 18 frames, so here the piece is still just short of the board
  // and the next frame brings it to rest.
  EXPECT_LT(Pieces()[3]->GetNode().LocalPosition().z, -1e-3f);
  Frames(1);
  ExpectInvariants();
}

TEST_F(LevelSetUp, FourColumnsUseTheWideSpotAndTheCameraSeesTheDesignAt60Degrees) {
  UseLevel(1, {{0, 1, 2, 0}});
  StartScene();
  GameCameraRoot* rig = gm->gameUI.gameSceneCamera;
  ff::Camera* cam = rig->_Camera();
  EXPECT_EQ(cam->GetNode().Position(), rig->cameraFourCol->Position());
  EXPECT_FLOAT_EQ(cam->FieldOfView(), 60);
  for (int layer : {ApplicationModel::UI_LAYER, ApplicationModel::FOOD_PAGE_OBTAIN_FOOD_LAYER,
                    ApplicationModel::SURPRISE_GIFT_LAYER})
    EXPECT_FALSE(cam->DrawsLayer(layer)) << layer;
  EXPECT_TRUE(cam->DrawsLayer(0));
  Settle();
  // Every piece is on screen with a margin.
  for (FoodController* f : Pieces()) {
    const ff::Vec2 s = Screen(f);
    EXPECT_GT(s.x, 0.1f * kWidth);
    EXPECT_LT(s.x, 0.9f * kWidth);
  }
}

TEST_F(LevelSetUp, TheKeyGoesToAFoodButTheLastOnKeyLevelsOnlyAndSitsOnTheFace) {
  const std::vector<std::vector<int32_t>> rows{{0, 1, 2, 3}, {0, -1, -1, -1}};
  struct Case {
    int lvId;
    int keysHeld;
    bool key;
  };
  // Levels 4 and 7 carry a key, 3 and 5 do not, and on level 7 a player who already holds three
  // gets none.
  for (const Case c : {Case{4, 0, true}, Case{7, 2, true}, Case{7, 3, false}, Case{5, 0, false}, Case{3, 0, false}}) {
    SCOPED_TRACE(c.lvId);
    std::set<int> keyed;
    // Twelve seeds let both candidates turn up, as the set compared below must hold exactly those
    // two.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
      UseLevel(c.lvId, rows);
      ApplicationModel::User().SetKeyCount(c.keysHeld);
      StartScene(seed);
      int keys = 0;
      for (size_t i = 0; i < Pieces().size(); ++i) {
        FoodController* f = Pieces()[i];
        if (!f->isKeyFood) continue;
        ++keys;
        keyed.insert(static_cast<int>(i));
        ASSERT_NE(f->key, nullptr);
        // In front of the face towards the viewer, not inside the piece.
        EXPECT_LT(f->key->LocalPosition().z, -0.5f * f->height);
      }
      EXPECT_EQ(keys, c.key ? 1 : 0);
      app.reset();
    }
    // Foods are pieces 1, 2 and 3: the key goes to the first or the second, never the third.
    if (c.key) {
      EXPECT_EQ(keyed, (std::set<int>{1, 2}));
    }
  }
}

TEST_F(LevelSetUp, ANewFoodShowsItsLabelOnTheFaceAndLosesItOnItsFirstMove) {
  UseLevel(6, {{0, 1, 0, -1}});
  ApplicationModel::UnLockFood(7);
  StartScene();
  FoodController* food = Pieces()[1];
  ASSERT_TRUE(food->isNewUnLock);
  ASSERT_NE(food->newLabel, nullptr);
  EXPECT_LT(food->newLabel->LocalPosition().z, -0.5f * food->height);
  Settle();
  SwipeCell(0, 1, MoveDirection::LEFT);
  Frames(12);
  EXPECT_FALSE(food->isNewUnLock);
  EXPECT_FALSE(food->newLabel->ActiveSelf());
}

}  // namespace
