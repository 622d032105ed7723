#include <gtest/gtest.h>

#include <string>

#include "board/FoodController.h"
#include "board/GameLearnController.h"
#include "board/HintAdvisor.h"
#include "board/LevelSolver.h"
#include "board/RowColModel.h"
#include "model/Texts.h"
#include "presentation/LocalText.h"
#include "prefs/Prefs.h"
#include "ui/RectTransform.h"
#include "scene/Scene.h"
#include "support/GameSceneFixture.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/game/GamePage.h"
#include "ui/game/GamePageHint.h"
#include "ui/pages/PageManager.h"

namespace {

using Kind = HintAdvice::Kind;

struct GameHintTest : GameSceneFixture {
  GamePageHint* hint = nullptr;

  // Levels 1 to 5 are tutorial levels; the hints are tried on level 6:
  //   F C C F
  //   F F F F
  std::vector<LevelDataModel> Levels() const override {
    std::vector<LevelDataModel> levels;
    for (int id = 1; id <= 5; ++id) levels.push_back({id, {{0, 1, -1, -1}, {1, 0, -1, -1}}});
    levels.push_back({6, {{1, 0, 0, 1}, {1, 1, 1, 1}}});
    levels.push_back({7, {{0, 1, -1, -1}, {1, 0, -1, -1}}});
    return levels;
  }
  void SetUp() override {
    GameSceneFixture::SetUp();
    ASSERT_TRUE(Settle());
    UserDataModel::Instance().SetPassLevel(4);  // a skip passes level 5 and starts level 6
    Board().SkipLevel();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Board().LvId(), 6);
    hint = PageManager::Instance()->gamePage->hint;
    ASSERT_NE(hint, nullptr);
    ff::AudioSystem::Instance().ClearPlayLog();
    analytics.events.clear();
  }
  // A new run of the game on the profile this one leaves, as after the process was killed:
  // the scene and the models are made again from the store alone.
  bool keepProfile = false;
  void OpenProfile() override {
    if (!keepProfile) GameSceneFixture::OpenProfile();
  }
  void Restart() {
    keepProfile = true;
    GameSceneFixture::TearDown();
    GameSceneFixture::SetUp();
    ASSERT_TRUE(Settle());
    hint = PageManager::Instance()->gamePage->hint;
    analytics.events.clear();
  }
  GameLearnController& Hand() { return *Board().gameLearn; }
  ff::Node* Find(const char* name) { return app->Scenes().ActiveScene()->Find("Canvas")->FindInDescendants(name); }
  void TapHint() { TapNode(&hint->hintBtn->GetNode()); }
  BoardState Now() const { return GameManager::Instance()->Level().Board(); }

  void Play(const BoardMove& m) {
    static const std::pair<MoveDirection, ff::Vec2> kScreen[] = {
        {MoveDirection::LEFT, {-1, 0}}, {MoveDirection::RIGHT, {1, 0}}, {MoveDirection::UP, {0, 1}},
        {MoveDirection::DOWN, {0, -1}}};
    const FoodController* root = Board().RootAt(RowColModel(m.from));
    ASSERT_NE(root, nullptr) << m.ToString();
    for (const auto& [d, v] : kScreen)
      if (d == m.direct) Swipe(root->GetNode().Position(), v);
    ASSERT_TRUE(Settle());
  }
  std::vector<const FakeAnalyticsService::Event*> HintEvents() const {
    std::vector<const FakeAnalyticsService::Event*> out;
    for (const auto& e : analytics.events)
      if (e.name == "game_hint_click") out.push_back(&e);
    return out;
  }
  static void ExpectEvent(const FakeAnalyticsService::Event* e, const char* how, const char* solvable) {
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Keys(), (std::vector<std::string>{"stage", "how", "solvable"}));
    EXPECT_EQ(e->Find("stage")->text, "6");
    EXPECT_EQ(e->Find("how")->text, how);
    EXPECT_EQ(e->Find("solvable")->text, solvable);
  }
  // The hand shows the swipe of `m`: from its stack onto the neighbouring one.
  void ExpectHandShows(const BoardMove& m) {
    ASSERT_TRUE(Hand().Playing());
    EXPECT_FALSE(Hand().Tapping());
    const FoodController* from = Board().RootAt(RowColModel(m.from));
    const FoodController* to = Board().RootAt(RowColModel(m.To()));
    ASSERT_TRUE(from && to);
    const float b = std::max(from->heightTotal, to->heightTotal) + 0.1f;
    const ff::Vec3 offset(0.1f, -0.35f, -b);
    EXPECT_NEAR(glm::length(Hand().learnFingerStartPos - (from->GetNode().Position() + offset)), 0, 1e-3f);
    EXPECT_NEAR(glm::length(Hand().learnFingerEndPos - (to->GetNode().Position() + offset)), 0, 1e-3f);
  }
};

TEST_F(GameHintTest, AVideoHintShowsTheNextSwipeUntilAMoveAndFollowingItMakesTheNextOneFree) {
  EXPECT_EQ(hint->CurrentOffer(), GamePageHint::Offer::COINS);
  ads->rewardReady = true;
  Seconds(GamePageHint::kPollSeconds + 0.1f);
  EXPECT_EQ(hint->CurrentOffer(), GamePageHint::Offer::VIDEO);
  EXPECT_TRUE(hint->videoBadge->ActiveSelf());
  EXPECT_FALSE(hint->coinBadge->ActiveSelf());

  // A video closed before its end gives no hint and logs none.
  TapHint();
  ASSERT_EQ(ads->shown.size(), 1u);
  ads->Skipped();
  app->RunFrames(2);
  EXPECT_FALSE(Hand().Playing());
  EXPECT_TRUE(HintEvents().empty());

  TapHint();
  ASSERT_EQ(ads->shown.size(), 2u);
  EXPECT_FALSE(Hand().Playing());  // only once the video has been watched
  bool showLogged = false;
  for (const auto& e : analytics.events) {
    const AnalyticsParameter* position = e.Find("position");
    EXPECT_FALSE(position && position->text == "mute") << "the readiness polls are quiet";
    showLogged |= e.name == "brisk_ad_event" && position && position->text == "hint";
  }
  EXPECT_TRUE(showLogged);
  ads->Watched();
  app->RunFrames(2);
  const HintAdvice first = GamePageHint::Advise();
  ASSERT_EQ(first.kind, Kind::MOVE);
  ASSERT_TRUE(hint->Shown().has_value());
  EXPECT_EQ(hint->Shown()->move, first.move);
  ExpectHandShows(first.move);
  ASSERT_EQ(HintEvents().size(), 1u);
  ExpectEvent(HintEvents()[0], "video", "True");

  // Tapping again while the hand shows costs nothing and asks for nothing.
  TapHint();
  EXPECT_EQ(ads->shown.size(), 2u);
  EXPECT_EQ(HintEvents().size(), 1u);

  // The hinted swipe, through the pointer: the hand goes, the next hint is free.
  Play(first.move);
  EXPECT_FALSE(Hand().Playing());
  EXPECT_FALSE(hint->Shown().has_value());
  EXPECT_EQ(hint->CurrentOffer(), GamePageHint::Offer::FREE);
  EXPECT_TRUE(hint->freeBadge->ActiveSelf());
  EXPECT_FALSE(hint->videoBadge->ActiveSelf());
  TapHint();
  EXPECT_EQ(ads->shown.size(), 2u);
  const HintAdvice second = GamePageHint::Advise();
  ExpectHandShows(second.move);
  ASSERT_EQ(HintEvents().size(), 2u);
  ExpectEvent(HintEvents()[1], "video", "True");
  EXPECT_FALSE(hint->NextIsFree());

  // Another move than the hinted one: the hand goes, the next hint is paid again.
  BoardMove other = second.move;
  for (const BoardMove& m : Now().LegalMoves(false))
    if (!(m == second.move)) other = m;
  ASSERT_FALSE(other == second.move);
  Play(other);
  EXPECT_FALSE(Hand().Playing());
  EXPECT_EQ(hint->CurrentOffer(), GamePageHint::Offer::VIDEO);
}

TEST_F(GameHintTest, WithoutAVideoAHintCostsItsPriceStoredAtOnceAndTooFewCoinsOnlySaySo) {
  UserDataModel& user = UserDataModel::Instance();
  user.SetMoneyCount(GamePageHint::kPrice - 1);
  app->RunFrames(1);
  EXPECT_TRUE(hint->coinBadge->ActiveSelf());
  EXPECT_EQ(hint->priceText->GetText(), std::to_string(GamePageHint::kPrice));
  TapHint();
  EXPECT_EQ(Plays("button"), 1u);
  EXPECT_FALSE(Hand().Playing());
  EXPECT_TRUE(hint->note->ActiveSelf());
  EXPECT_EQ(hint->noteText->GetText(), "Not enough coins");
  EXPECT_EQ(user.MoneyCount(), GamePageHint::kPrice - 1);
  EXPECT_TRUE(HintEvents().empty());
  EXPECT_TRUE(ads->shown.empty());
  Seconds(GamePageHint::kNoteSeconds + 0.1f);
  EXPECT_FALSE(hint->note->ActiveSelf());

  user.SetMoneyCount(GamePageHint::kPrice + 5);
  TapHint();
  EXPECT_EQ(user.MoneyCount(), 5);
  EXPECT_EQ(ff::Prefs::Default().GetInt(UserDataModel::kMoneyCountKey, -1), 5);
  EXPECT_TRUE(ads->shown.empty());
  ExpectHandShows(GamePageHint::Advise().move);
  ASSERT_EQ(HintEvents().size(), 1u);
  ExpectEvent(HintEvents()[0], "coins", "True");
  bool consumed = false;
  for (const auto& e : analytics.events)
    if (const AnalyticsParameter* type = e.Find("product_type"); type && type->text == "hint") consumed = true;
  EXPECT_TRUE(consumed) << "the coins spent are logged as for any purchase";
}

// A cover moved off the root of its stack: the level cannot close any more.
TEST_F(GameHintTest, AStuckBoardSendsTheHandToUndoOrToResetUnderAShortLabel) {
  UserDataModel::Instance().SetMoneyCount(1000);
  const BoardMove fatal{{0, 1}, MoveDirection::DOWN};
  Play(fatal);
  TapHint();
  ASSERT_TRUE(hint->Shown().has_value());
  EXPECT_EQ(hint->Shown()->kind, Kind::UNDO);
  ASSERT_TRUE(Hand().Tapping());
  const ff::Vec2 undo = ScreenCentre(&PageManager::Instance()->gamePage->unDOBtn->GetNode());
  const ff::Vec3 finger = Hand().learnFingerStart->GetNode().Position();
  EXPECT_NEAR(finger.x, undo.x, 0.5f);
  EXPECT_NEAR(finger.y, undo.y, 0.5f);
  EXPECT_TRUE(hint->note->ActiveSelf());
  EXPECT_EQ(hint->noteText->GetText(), "Can't win from here");
  ExpectEvent(HintEvents().at(0), "coins", "False");
  // The label stays while the hand does.
  Seconds(GamePageHint::kNoteSeconds + 1);
  EXPECT_TRUE(hint->note->ActiveSelf());

  // Following it: the hand and the label go, and the next hint is free.
  TapNode(&PageManager::Instance()->gamePage->unDOBtn->GetNode());
  EXPECT_FALSE(Hand().Playing());
  EXPECT_FALSE(hint->note->ActiveSelf());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Board().MovesMade(), 0);
  EXPECT_TRUE(hint->NextIsFree());

  // Two moves, the first already fatal: only the start can be won, so the hand taps reset.
  Play(fatal);
  Play({{1, 3}, MoveDirection::LEFT});
  const int32_t coins = UserDataModel::Instance().MoneyCount();
  TapHint();
  EXPECT_EQ(UserDataModel::Instance().MoneyCount(), coins);  // the free one
  ASSERT_TRUE(hint->Shown().has_value());
  EXPECT_EQ(hint->Shown()->kind, Kind::RESET);
  const ff::Vec2 reset = ScreenCentre(&PageManager::Instance()->gamePage->resetBtn->GetNode());
  EXPECT_NEAR(Hand().learnFingerStart->GetNode().Position().x, reset.x, 0.5f);
  // The way it shows is taken by the keyboard too.
  Platform().KeyPress(ff::KeyCode::R);
  app->RunFrames(1);
  EXPECT_FALSE(Hand().Playing());
  ASSERT_TRUE(Settle());
  app->RunFrames(30);
  EXPECT_EQ(Board().MovesMade(), 0);
  EXPECT_TRUE(hint->NextIsFree());
}

TEST_F(GameHintTest, TheButtonDoesNothingWhileTheBoardIsBusyAndTheLevelChangeEndsTheHintAndTheFreeOne) {
  UserDataModel& user = UserDataModel::Instance();
  user.SetMoneyCount(1000);
  Board().SetLockCnt(1);
  TapHint();
  Platform().KeyPress(ff::KeyCode::H);
  app->RunFrames(1);
  EXPECT_EQ(Plays("button"), 0u);
  EXPECT_EQ(user.MoneyCount(), 1000);
  EXPECT_FALSE(Hand().Playing());
  Board().SetLockCnt(0);

  Platform().KeyPress(ff::KeyCode::H);
  app->RunFrames(1);
  ASSERT_TRUE(hint->Shown().has_value());
  Play(hint->Shown()->move);
  ASSERT_TRUE(hint->NextIsFree());
  TapHint();
  ASSERT_TRUE(Hand().Playing());
  // Skipping the level: the hand goes with it and level 7's first hint is paid.
  Board().SkipLevel();
  EXPECT_FALSE(Hand().Playing());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Board().LvId(), 7);
  EXPECT_FALSE(hint->NextIsFree());
}

TEST_F(GameHintTest, AHintPaidForAndNotUsedUpIsFreeOnTheSameLevelAfterARestart) {
  UserDataModel::Instance().SetMoneyCount(1000);
  TapHint();
  ASSERT_TRUE(hint->Shown().has_value());
  const BoardMove hinted = hint->Shown()->move;

  // Ended while the hand showed it: the level starts again, its next hint already paid.
  Restart();
  ASSERT_EQ(Board().LvId(), 6);
  EXPECT_EQ(UserDataModel::Instance().MoneyCount(), 1000 - GamePageHint::kPrice);
  EXPECT_EQ(hint->CurrentOffer(), GamePageHint::Offer::FREE);
  TapHint();
  EXPECT_EQ(UserDataModel::Instance().MoneyCount(), 1000 - GamePageHint::kPrice);
  ExpectEvent(HintEvents().at(0), "coins", "True");

  // Followed, it earns the next one free, and that is kept too.
  Play(hinted);
  Restart();
  EXPECT_TRUE(hint->NextIsFree());

  // Used up by another move than the hinted one: nothing is kept.
  TapHint();
  ASSERT_TRUE(hint->Shown().has_value());
  BoardMove other = hint->Shown()->move;
  for (const BoardMove& m : Now().LegalMoves(false))
    if (!(m == hint->Shown()->move)) other = m;
  Play(other);
  Restart();
  EXPECT_EQ(hint->CurrentOffer(), GamePageHint::Offer::COINS);

  // A free hint does not outlive its level.
  TapHint();
  Play(hint->Shown()->move);
  ASSERT_TRUE(hint->NextIsFree());
  Board().SkipLevel();
  ASSERT_TRUE(Settle());
  Restart();
  EXPECT_EQ(Board().LvId(), 7);
  EXPECT_FALSE(hint->NextIsFree());
  EXPECT_FALSE(ff::Prefs::Default().HasKey(GamePageHint::kCreditLevelKey));
}

// Undo, reset, hint and skip side by side on a small phone, in every language: each button
// and its caption inside the screen, no two of them over each other, every caption and the
// hint's labels fitting their boxes.
struct GameHintSmallPhone : GameHintTest {
  std::unique_ptr<ff::HeadlessPlatform> MakePlatform() override {
    return std::make_unique<ff::HeadlessPlatform>(360, 800);
  }
  void TearDown() override {
    std::string error;
    Texts::Use(Texts::kEnglish, error);
    GameHintTest::TearDown();
  }
};

TEST_F(GameHintSmallPhone, TheBottomRowFitsInEveryLanguage) {
  std::vector<ff::Text*> labels;
  std::vector<ff::UiRect> rects;
  for (const char* name : {"UndoBtn", "ResetBtn", "HintBtn", "SkipBtn"}) {
    ff::Node* button = Find(name);
    ASSERT_NE(button, nullptr) << name;
    rects.push_back(ff::RectTransform::Of(button)->ScreenRect());
    auto* caption = button->Find("Caption")->GetComponent<ff::Text>();
    labels.push_back(caption);
    rects.push_back(caption->Rect()->ScreenRect());
  }
  for (size_t i = 0; i < rects.size(); ++i) {
    EXPECT_GE(rects[i].x, 0);
    EXPECT_LE(rects[i].XMax(), 360);
    EXPECT_GE(rects[i].y, 0);
    for (size_t j = i + 1; j < rects.size(); ++j) {
      if (i / 2 == j / 2) continue;  // a button and its own caption
      const bool apart = rects[i].XMax() <= rects[j].x || rects[j].XMax() <= rects[i].x ||
                         rects[i].YMax() <= rects[j].y || rects[j].YMax() <= rects[i].y;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
  ff::Text* free = hint->freeBadge->Find("Free")->GetComponent<ff::Text>();
  for (const Texts::Language& lang : Texts::Languages()) {
    std::string error;
    ASSERT_TRUE(Texts::Use(lang.code, error)) << error;
    auto fits = [&](ff::Text* t, const std::string& key) {
      LocalText::Set(t, key);
      EXPECT_GE(t->FitScale(), ff::Text::kFitFloor) << lang.code << " " << key << ": \"" << t->GetText() << "\"";
    };
    const char* keys[] = {"hud.undo", "hud.reset", "hud.hint", "hud.skip"};
    for (size_t i = 0; i < labels.size(); ++i) fits(labels[i], keys[i]);
    fits(free, "hint.free");
    fits(hint->noteText, "hint.stuck");
    fits(hint->noteText, "hint.needCoins");
  }
}

}  // namespace
