#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/FoodController.h"
#include "model/LevelCatalog.h"
#include "render/MeshRenderer.h"
#include "support/GameSceneFixture.h"
#include "ui/Button.h"
#include "ui/game/GamePage.h"
#include "ui/pages/PageManager.h"

// Where the boards of the shipped catalogue stand on a phone's screen: between the HUD's
// top bar and its bottom row, as large as the camera's two spots allow. The spot follows
// the column count alone, so the catalogue's tallest boards (six rows) decide how close
// it may come.
namespace {

struct Phone {
  int w, h;
  float tallestFill;  // share of the free band the six-row boards fill at least
};

class BoardFraming : public GameSceneFixture, public ::testing::WithParamInterface<Phone> {
 public:
  std::vector<LevelDataModel> Levels() const override {
    return LevelCatalog::ParseFile(std::string(FF_SOURCE_DIR) + "/data/GameData/Level.json").levels;
  }
  std::unique_ptr<ff::HeadlessPlatform> MakePlatform() override {
    return std::make_unique<ff::HeadlessPlatform>(GetParam().w, GetParam().h);
  }

  // Plays level `number` in until every piece has dropped and stands still.
  void LayOut(int number) {
    ApplicationModel::User().SetPassLevel(number - 1);
    Board().StartGame();
    std::vector<ff::Vec3> before;
    for (int frame = 0; frame < 600; ++frame) {
      app->RunFrames(1);
      std::vector<ff::Vec3> now;
      for (FoodController* f : Board().Level().FoodList()) now.push_back(f->GetNode().Position());
      if (now == before && Board().AcceptsInput()) return;
      before = now;
    }
    FAIL() << "level " << number << " never came to rest";
  }

  // The screen rectangle (pixels, origin bottom-left) of every piece drawn on the board.
  ff::UiRect BoardOnScreen() {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (FoodController* f : Board().Level().FoodList()) {
      std::vector<ff::MeshRenderer*> renderers;
      f->GetNode().GetComponentsInChildren(renderers);
      for (ff::MeshRenderer* r : renderers) {
        if (!r->Drawable()) continue;
        ff::Vec3 lo, hi;
        r->LocalBounds(lo, hi);
        for (int c = 0; c < 8; ++c) {
          const ff::Vec3 corner{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
          const ff::Vec3 s = ff::Camera::Main()->WorldToScreenPoint(r->GetNode().TransformPoint(corner));
          x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
        }
      }
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

TEST_P(BoardFraming, EveryBoardStandsBetweenTheHudRowsAndTheTallestFillTheBand) {
  GamePage* hud = PageManager::Instance()->gamePage;
  const float bandTop = ff::RectTransform::Of(hud->GetNode().Find("TopBar"))->ScreenRect().y;
  float bandBottom = 0;
  for (ff::Button* b : {hud->unDOBtn, hud->resetBtn, hud->skipBtn}) {
    const ff::UiRect r = ff::RectTransform::Of(&b->GetNode())->ScreenRect();
    bandBottom = std::max(bandBottom, r.y + r.height);
  }
  const float band = bandTop - bandBottom;
  float tallest = 0;
  for (int number = 1; number <= static_cast<int>(ApplicationModel::levelDataList.size()); ++number) {
    SCOPED_TRACE("level " + std::to_string(number));
    LayOut(number);
    const ff::UiRect board = BoardOnScreen();
    EXPECT_GE(board.x, 0);
    EXPECT_LE(board.XMax(), GetParam().w);
    EXPECT_GE(board.y, bandBottom);
    EXPECT_LE(board.YMax(), bandTop);
    tallest = std::max(tallest, board.height / band);
  }
  EXPECT_GE(tallest, GetParam().tallestFill);
}

// On the design's aspect the tallest boards fill the band; on a taller phone the field of
// view widens to keep the design's width, so the same boards fill less of its height.
INSTANTIATE_TEST_SUITE_P(Phones, BoardFraming, ::testing::Values(Phone{540, 960, 0.95f}, Phone{1080, 2340, 0.68f}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace
