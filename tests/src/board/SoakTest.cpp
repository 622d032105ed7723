#include "core/Random.h"
#include "routine/RoutineScheduler.h"
#include "scene/Scene.h"
#include "src/board/BoardFixture.h"
#include "ui/game/GamePassPage.h"
#include "ui/pages/GameKeyRewardPage.h"
#include "ui/pages/GameSurpriseGiftPage.h"
#include "ui/pages/PageManager.h"
#include "autoplay/PagesAutoPlayer.h"

namespace {

size_t CountNodes(const ff::Node& n) {
  size_t count = 1;
  for (const auto& c : n.Children()) count += CountNodes(*c);
  return count;
}

struct Soak : BoardFixture {
  size_t Nodes() const {
    size_t n = 0;
    for (const auto& root : app->Scenes().ActiveScene()->Roots()) n += CountNodes(*root);
    return n;
  }
};

// Random play for 20,000 frames: swipes anywhere in any direction, undos and resets (called,
// and by key, also while a finger holds a stack), skips and, on a won level, taps. It must
// never crash, always come back to an unlocked board with a true undo record, and hold no
// more nodes, tweens or routines than a busy level needs.
TEST_F(Soak, RandomPlayForTwentyThousandFramesStaysConsistentAndBounded) {
  UseShippedLevels();
  StartScene(2024);
  // The screens after each win are played by their own player, through the pointer.
  app->Scenes().ActiveScene()->CreateNode("PagesAutoPlayer")->AddComponent<PagesAutoPlayer>(77, nullptr);
  PageManager* pm = PageManager::Instance();
  auto screenOpen = [pm] {
    return pm->gamePassPage->content->ActiveSelf() || pm->keyRewardPage->content->ActiveSelf() ||
           pm->surpriseGiftPage->content->ActiveSelf();
  };
  ff::Random rng(82);
  const MoveDirection dirs[4] = {MoveDirection::LEFT, MoveDirection::RIGHT, MoveDirection::UP, MoveDirection::DOWN};
  // The scene as built (menus and their food tiles included) is the baseline; play may
  // add only the pieces of a board and what flies about.
  const size_t sceneNodes = Nodes();
  size_t maxNodes = 0, maxTweens = 0, maxRoutines = 0;
  int levels = 0, skips = 0, wins = 0;
  int32_t lastLevel = gm->LvId();
  while (app->GetClock().FrameCount() < 20000) {
    if (gm->LvId() != lastLevel) {
      lastLevel = gm->LvId();
      ++levels;
    }
    if (gm->PassGame() && screenOpen()) {
      Frames(1);
      continue;
    }
    if (gm->PassGame()) {
      Swipe({kWidth / 2.0f, kHeight / 2.0f}, {0, 0}, 1);  // a tap on the eat prompt
      Frames(rng.Range(0, 8));
      continue;
    }
    const int roll = rng.Range(0, 100);
    auto anyRoot = [&]() -> FoodController* {
      std::vector<FoodController*> roots;
      for (FoodController* f : Pieces())
        if (f->IsRoot()) roots.push_back(f);
      return roots.empty() ? nullptr : roots[static_cast<size_t>(rng.Range(0, static_cast<int>(roots.size())))];
    };
    if (roll < 70) {
      if (FoodController* f = anyRoot())
        Swipe(Screen(f), Step(dirs[rng.Range(0, 4)]) * static_cast<float>(rng.Range(30, 120)), rng.Range(1, 5));
    } else if (roll < 85) {
      gm->UNDOOption();
    } else if (roll < 93) {
      gm->StartRoutine(gm->ResetOption());
    } else if (roll < 96) {
      if (gm->AcceptsInput()) {
        ++skips;
        BriskADManager::Instance()->ShowReward("skip", [this](bool ok) {
          if (ok) gm->SkipLevel();
        }, "default");
      }
    } else if (FoodController* f = anyRoot()) {
      // Z or R on the keyboard while the finger holds a stack, then the drag.
      const ff::Vec2 from = Screen(f);
      const ff::Vec2 delta = Step(dirs[rng.Range(0, 4)]) * static_cast<float>(rng.Range(30, 120));
      platform->PointerDown(from);
      Frames(rng.Range(1, 4));
      platform->KeyPress(rng.Range(0, 2) == 0 ? ff::KeyCode::Z : ff::KeyCode::R);
      Frames(rng.Range(0, 6));
      platform->PointerMove(from + delta);
      Frames(rng.Range(0, 3));
      platform->PointerUp(from + delta);
      Frames(1);
    }
    Frames(rng.Range(0, 12));
    if (gm->PassGame()) ++wins;
    maxNodes = std::max(maxNodes, Nodes());
    maxTweens = std::max(maxTweens, ff::Tweens().ActiveCount());
    maxRoutines = std::max(maxRoutines, app->Routines().Count());
    // Now and then wait for the board to come to rest and check it.
    if (rng.Range(0, 10) == 0 && !gm->PassGame()) {
      for (int i = 0; i < 200 && (gm->LockCnt() > 0 || AnyPieceTweening()); ++i) Frames(1);
      if (!gm->PassGame()) ExpectInvariants();
      if (HasFailure()) break;
    }
  }
  EXPECT_GT(levels, 5);
  EXPECT_GT(skips, 3);
  EXPECT_GT(wins, 0);
  // The largest shipped board has 24 pieces, each a handful of nodes.
  EXPECT_LT(maxNodes - sceneNodes, 300u);
  EXPECT_LT(maxTweens, 100u);
  EXPECT_LT(maxRoutines, 20u);
}

}  // namespace
