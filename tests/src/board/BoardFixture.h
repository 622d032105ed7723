#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardState.h"
#include "board/FoodController.h"
#include "board/PlateController.h"
#include "game/GameManager.h"
#include "model/ApplicationModel.h"
#include "model/LevelCatalog.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "platform/MainThreadDispatcher.h"
#include "prefs/Prefs.h"
#include "presentation/food/FoodModelFactory.h"
#include "render/Camera.h"
#include "scene/Node.h"
#include "scene/Resources.h"
#include "scene/SceneManager.h"
#include "scenes/GameScene.h"
#include "services/ads/ADInstance.h"
#include "services/ads/BriskADManager.h"
#include "services/ads/NetworkUtils.h"
#include "support/FakeAnalyticsService.h"
#include "tween/TweenManager.h"

// An ad back end with a rewarded video always ready: showing it reports it watched.
struct ReadyAdBackEnd : ADInstance {
  bool IsRewardReady(const std::string&) override { return true; }
  bool IsInterReady(const std::string&) override { return false; }
  void ShowReward(const std::string&) override {
    HandleAdRewarded(this, {});
    HandleRewardClose(this, {});
  }
};

// The game scene, headless at 540 x 960, on an in-memory profile, with the shipped foods
// and either the shipped catalogue or levels given by the test. The pointer is driven in
// screen pixels, through the same input and picking a player uses.
struct BoardFixture : ::testing::Test {
  static constexpr int kWidth = 540;
  static constexpr int kHeight = 960;
  FakeAnalytics analytics;
  ff::AppOptions options;  // what StartScene runs the app with, less headless and the seed
  std::unique_ptr<ff::App> app;
  ff::HeadlessPlatform* platform = nullptr;
  GameManager* gm = nullptr;

  void SetUp() override {
    ff::Prefs::Default().OpenInMemory();
    ff::Prefs::Default().DeleteAll();
    analytics.Ready();
    BriskADManager::ResetForTests();
    BriskADManager::SetBackEndFactory([] { return std::make_unique<ReadyAdBackEnd>(); });
    NetworkUtils::mState = "wifi";
    ff::Resources::SetDataDir(std::string(FF_SOURCE_DIR) + "/data");
    FoodModelFactory::Register();
    std::ifstream foods(std::string(FF_SOURCE_DIR) + "/data/GameData/Food.json");
    std::stringstream text;
    text << foods.rdbuf();
    std::string error;
    ASSERT_TRUE(ApplicationModel::ParseFoodCatalog(text.str(), ApplicationModel::foodList, error)) << error;
    UserDataModel::ResetInstance();
    ApplicationModel::userData = &UserDataModel::Instance();
    ApplicationModel::lastInstanceFoodListIndex = 0;
    ApplicationModel::showSurpriseGiftLastPassLevelCnt = 4;
  }

  void TearDown() override {
    if (app) {
      while (ff::MainThreadDispatcher::Pending()) app->RunFrames(1);
      app.reset();
    }
    BriskADManager::ResetForTests();
    NetworkUtils::mState.clear();
    UserDataModel::ResetInstance();
    ApplicationModel::userData = nullptr;
    ApplicationModel::levelDataList.clear();
    ff::Resources::SetDataDir("");
  }

  // The shipped catalogue.
  static void UseShippedLevels() {
    auto r = LevelCatalog::ParseFile(std::string(FF_SOURCE_DIR) + "/data/GameData/Level.json");
    ASSERT_TRUE(r.Ok()) << r.error;
    ApplicationModel::levelDataList = r.levels;
  }
  // Level number `lvId` (and every one after it) is laid out from `rows`.
  static void UseLevel(int32_t lvId, std::vector<std::vector<int32_t>> rows) {
    ApplicationModel::levelDataList.assign(static_cast<size_t>(lvId) + 1, LevelDataModel{0, rows});
    ApplicationModel::User().SetPassLevel(lvId - 1);
  }

  // Builds "GAME" and runs its first frame (the first level is laid out); headless
  // unless another platform is given.
  void StartScene(uint64_t seed = 7, std::unique_ptr<ff::Platform> other = nullptr) {
    ff::AppOptions o = options;
    o.headless = !other;
    o.seed = seed;
    o.seedGiven = true;
    std::unique_ptr<ff::Platform> p = std::move(other);
    if (!p) {
      auto headless = std::make_unique<ff::HeadlessPlatform>(kWidth, kHeight);
      platform = headless.get();
      p = std::move(headless);
    }
    app = std::make_unique<ff::App>(o, std::move(p));
    app->Scenes().Register(GameScene::kName, &GameScene::Build);
    app->Scenes().LoadScene(GameScene::kName);
    app->RunFrames(1);
    gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
  }

  void Frames(int n) { app->RunFrames(n); }
  // Runs until nothing on the board moves or holds the lock.
  void Settle(int maxFrames = 300) {
    for (int i = 0; i < maxFrames; ++i) {
      if (gm->LockCnt() <= 0 && !AnyPieceTweening()) return;
      Frames(1);
    }
    ADD_FAILURE() << "the board did not come to rest";
  }
  bool AnyPieceTweening() const {
    for (FoodController* f : gm->Level().FoodList())
      if (ff::Tweens().IsTweening(&f->GetNode())) return true;
    return false;
  }

  const std::vector<FoodController*>& Pieces() const { return gm->Level().FoodList(); }
  FoodController* At(int row, int col) const { return gm->RootAt(RowColModel(row, col)); }
  ff::Camera* Camera() const { return ff::Camera::Main(); }
  // Where a piece is seen, in whole screen pixels.
  ff::Vec2 Screen(const FoodController* f) const {
    const ff::Vec3 s = Camera()->WorldToScreenPoint(f->GetNode().Position());
    return {std::round(s.x), std::round(s.y)};
  }

  // A swipe: down on `from`, `steps` equal pointer moves (one a frame) to from + delta,
  // then up. The frames run as they go.
  void Swipe(ff::Vec2 from, ff::Vec2 delta, int steps = 3) {
    platform->PointerDown(from);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      platform->PointerMove(from + delta * (static_cast<float>(i) / steps));
      Frames(1);
    }
    platform->PointerUp(from + delta);
    Frames(1);
  }
  // A swipe of 80 pixels from the stack rooted at (row, col) in direction d.
  void SwipeCell(int row, int col, MoveDirection d, float pixels = 80) {
    FoodController* f = At(row, col);
    ASSERT_NE(f, nullptr) << "no stack at " << RowColModel(row, col).ToString();
    Swipe(Screen(f), Step(d) * pixels);
  }
  static ff::Vec2 Step(MoveDirection d) {
    switch (d) {
      case MoveDirection::LEFT: return {-1, 0};
      case MoveDirection::RIGHT: return {1, 0};
      case MoveDirection::UP: return {0, 1};
      case MoveDirection::DOWN: return {0, -1};
      default: return {0, 0};
    }
  }

  // The node of the board root's child that carries `f` (its stack root's node).
  ff::Node* BoardChildOf(const FoodController* f) const {
    ff::Node* n = &f->GetNode();
    while (n->Parent() && n->Parent() != gm->gameUI.foodRoot) n = n->Parent();
    return n;
  }

  // What must hold whenever the board is at rest before the win.
  void ExpectInvariants() {
    SCOPED_TRACE("invariants");
    EXPECT_EQ(gm->LockCnt(), 0);
    float sumAll = 0;
    for (FoodController* f : Pieces()) {
      ASSERT_TRUE(f->currentRowCol && f->initRowCol);
      sumAll += f->height;
      // The cell is that of the stack root the node hierarchy puts it under.
      ff::Node* top = BoardChildOf(f);
      auto* root = top->GetComponent<FoodController>();
      ASSERT_NE(root, nullptr);
      EXPECT_TRUE(root->IsRoot()) << root->initRowCol->ToString();
      EXPECT_EQ(*f->currentRowCol, *root->initRowCol) << f->GetNode().Name();
      if (f->IsRoot()) {
        EXPECT_EQ(f->GetNode().Parent(), gm->gameUI.foodRoot);
        ExpectStackFaceOnFace(f);
      }
    }
    float roots = 0;
    for (FoodController* f : Pieces())
      if (f->IsRoot()) roots += f->heightTotal;
    EXPECT_NEAR(roots, sumAll, 1e-4f);
    ExpectUndoRecordMatchesBoard();
    ExpectSceneMatchesRules();
  }

  // The stacks the scene shows are the rules' stacks: read from the nodes alone (which
  // pieces hang together, their order along the stack and which way up each lies against
  // its stack's bottom piece), every cell holds what Board() holds there, bottom to top,
  // and the pieces' cells agree. Holds at rest, and after a winning flip has landed.
  void ExpectSceneMatchesRules() {
    SCOPED_TRACE("scene against the rules");
    const BoardState& board = gm->Level().Board();
    size_t shown = 0;
    for (const BoardCell cell : board.OccupiedCells()) {
      const RowColModel home(cell);
      const auto bottom = std::find_if(Pieces().begin(), Pieces().end(),
                                       [&](const FoodController* f) { return f->initRowCol == home; });
      ASSERT_NE(bottom, Pieces().end()) << "no piece was laid out in " << cell.ToString();
      const ff::Node& base = (*bottom)->GetNode();
      std::vector<const FoodController*> stack;
      for (const FoodController* f : Pieces())
        if (BoardChildOf(f) == BoardChildOf(*bottom)) stack.push_back(f);
      // Stacks grow along the bottom piece's -z.
      auto height = [&](const FoodController* f) {
        return -glm::dot(f->GetNode().Position() - base.Position(), base.Forward());
      };
      std::sort(stack.begin(), stack.end(), [&](auto* a, auto* b) { return height(a) < height(b); });
      // Each piece as the cell it was laid out in, C for a cover, and ^ upside down.
      auto text = [](BoardCell init, bool cover, bool upsideDown) {
        return init.ToString() + (cover ? "C" : "") + (upsideDown ? "^" : "");
      };
      std::vector<std::string> seen, rules;
      for (const FoodController* f : stack) {
        seen.push_back(text(f->initRowCol->Cell(), f->type == FoodType::COVER,
                            glm::dot(f->GetNode().Forward(), base.Forward()) < 0));
        EXPECT_EQ(f->currentRowCol, home) << f->GetNode().Name();
      }
      for (const BoardPiece& p : board.StackAt(cell)) rules.push_back(text(p.initCell, p.IsCover(), p.upsideDown));
      EXPECT_EQ(seen, rules) << "stack in " << cell.ToString();
      shown += stack.size();
    }
    EXPECT_EQ(shown, Pieces().size()) << "pieces in no stack of the rules";
  }

  // The undo record is the board's history, last move last: each entry a moved root lying
  // on the stack root its parentRowCol names, that root moved (if at all) after it, and
  // one entry for every piece away from its own cell.
  void ExpectUndoRecordMatchesBoard() {
    SCOPED_TRACE("undo record");
    const std::vector<FoodController*>& undo = gm->Level().UnDoFoodList();
    auto index = [&undo](const FoodController* f) { return std::find(undo.begin(), undo.end(), f) - undo.begin(); };
    for (size_t i = 0; i < undo.size(); ++i) {
      FoodController* p = undo[i];
      ASSERT_TRUE(p && p->initRowCol && p->parentRowCol) << "entry " << i;
      EXPECT_EQ(index(p), static_cast<std::ptrdiff_t>(i)) << "entry " << i << " is in the record twice";
      EXPECT_FALSE(p->IsRoot()) << "entry " << i << " stands at home in " << p->initRowCol->ToString();
      FoodController* a = nullptr;
      for (FoodController* f : Pieces())
        if (f != p && *f->initRowCol == *p->parentRowCol) a = f;
      ASSERT_NE(a, nullptr) << "entry " << i << " names no root in " << p->parentRowCol->ToString();
      EXPECT_EQ(p->GetNode().Parent(), &a->GetNode()) << "entry " << i;
      const auto aAt = index(a);
      if (aAt < static_cast<std::ptrdiff_t>(undo.size())) {
        EXPECT_GT(aAt, static_cast<std::ptrdiff_t>(i)) << "entry " << i << " lies on a stack moved before it";
      }
    }
    size_t away = 0;
    for (FoodController* f : Pieces()) away += !f->IsRoot();
    EXPECT_EQ(undo.size(), away);
  }

  // The root's heightTotal is the sum of its pieces, which lie face on face in z, each
  // at the scale it was made with.
  void ExpectStackFaceOnFace(FoodController* root) {
    std::vector<FoodController*> stack;
    std::vector<ff::Node*> todo{&root->GetNode()};
    while (!todo.empty()) {
      ff::Node* n = todo.back();
      todo.pop_back();
      if (auto* f = n->GetComponent<FoodController>()) stack.push_back(f);
      for (const auto& c : n->Children()) todo.push_back(c.get());
    }
    float sum = 0;
    for (FoodController* f : stack) sum += f->height;
    EXPECT_NEAR(root->heightTotal, sum, 1e-4f) << root->initRowCol->ToString();
    std::sort(stack.begin(), stack.end(), [](FoodController* a, FoodController* b) {
      return a->GetNode().Position().z > b->GetNode().Position().z;
    });
    const ff::Vec3 base = root->GetNode().Position();
    float face = base.z + 0.5f * root->height;  // bottom face of the stack
    for (FoodController* f : stack) {
      const ff::Vec3 p = f->GetNode().Position();
      EXPECT_NEAR(p.x, base.x, 1e-4f);
      EXPECT_NEAR(p.y, base.y, 1e-4f);
      EXPECT_NEAR(p.z + 0.5f * f->height, face, 1e-4f) << "piece of " << root->initRowCol->ToString();
      face = p.z - 0.5f * f->height;
      const ff::Vec3 s = f->GetNode().LossyScale();
      EXPECT_NEAR(s.x, 1, 1e-4f);
      EXPECT_NEAR(s.z, 1, 1e-4f);
      // Lying flat: its own z axis along the board's.
      EXPECT_NEAR(std::abs(f->GetNode().Forward().z), 1, 1e-4f);
    }
    EXPECT_NEAR(face, base.z + 0.5f * root->height - root->heightTotal, 1e-4f);
  }

  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : analytics.events) n += e.name == event;
    return n;
  }
};
