/*
 * Checks coin flights from launch to payment on a headless app. The fixture builds a small scene
 * with a pool of six coin images; Fly starts one flight, steps the app frame by frame and records
 * the counter's texts and the frame at which the completion action ran. The tests compare these
 * records with the balance, the play log and the state of the pool. The balance and the play log
 * outlast a single flight, so the loops over several cases reset both before each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioSystem.h"
#include "core/Log.h"
#include "model/ApplicationModel.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "presentation/FlyCoinManager.h"
#include "presentation/GameAudioManager.h"
#include "presentation/ObjectPool.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "src/model/ProfileFixture.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {

// A canvas with a reward icon low on the screen, a coin counter at the top and the
// coin flight over the whole canvas, as the reward screens lay them out.
struct CoinFlightTest : ProfileFixture {
  ff::App app{ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>()};
  FlyCoinManager* fly = nullptr;
  FlyCoinPool* pool = nullptr;
  ff::Node* reward = nullptr;
  ff::Node* counterIcon = nullptr;
  ff::Text* counter = nullptr;

  static ff::Node* Element(ff::Node* parent, const char* name, ff::Vec2 at) {
    ff::Node* n = parent->CreateChild(name);
    auto* r = n->AddComponent<ff::RectTransform>();
    r->SetSizeDelta({100, 100});
    r->SetAnchoredPosition(at);
    return n;
  }

  void SetUp() override {
    ProfileFixture::SetUp();
    app.Scenes().Register("S", [this](ff::Scene& s) {
      s.CreateNode("GameAudioManager")->AddComponent<GameAudioManager>()->CreateSources();
      ff::Node* canvas = s.CreateNode("Canvas");
      canvas->AddComponent<ff::Canvas>();
      reward = Element(canvas, "reward", {0, -400});
      counterIcon = Element(canvas, "counterIcon", {-200, 800});
      counter = Element(canvas, "counter", {0, 800})->AddComponent<ff::Text>();
      ff::Node* flyNode = canvas->CreateChild("FlyCoin");
      flyNode->AddComponent<ff::RectTransform>()->Stretch();
      fly = flyNode->AddComponent<FlyCoinManager>();
      pool = flyNode->CreateChild("pool")->AddComponent<FlyCoinPool>();
      // Custom together with parentTransform puts the coin images directly under the flight's own
      // node, so their local positions share a space with originCoin and aimCoin.
      pool->initType = InitType::Custom;
      pool->parentTransform = flyNode;
      // One ordinary flight uses at most six images, so a single flight finds enough of them
      // without growing the pool.
      pool->pooledAmount = 6;
      pool->pooledObject = [](ff::Node& n) {
        n.AddComponent<ff::RectTransform>()->SetSizeDelta({80, 80});
        n.AddComponent<ff::Image>()->SetShape(ff::ImageShape::Circle);
      };
      fly->coinPool = pool;
    });
    app.Scenes().LoadScene("S");
    ApplicationModel::isOpenSound = true;
    ff::AudioSystem::Instance().UseSilent();
    // The fill comes on the pool's fourth frame. A flight started earlier would grow the list
    // first, and the fill would then add six more.
    app.RunFrames(5);  // the pool has filled
    ff::AudioSystem::Instance().ClearPlayLog();
  }

  static int Gems() {
    int n = 0;
    // rfind with start 0 can match only at the front, so this is a prefix test, and each match
    // adds 1.
    for (const std::string& p : ff::AudioSystem::Instance().RecentPlays()) n += p.rfind("gem", 0) == 0;
    return n;
  }

  struct Run {
    std::vector<std::string> shown;  // each new counter text, in order
    std::vector<int> completedAtFrame;
  };
  // Starts a flight of `coins` and runs until well after it ends, paying in the action.
  Run Fly(int coins, int frames = 150) {
    // The action below keeps references to run and frame, so `frames` must be long enough for the
    // flight to finish before this returns. At 30 frames a second the default 150 is 5 s, against
    // 1.8 s for a flight of six images.
    Run run;
    // The text starts at the current balance, so the first recorded change is the first coin
    // landing and not the setup.
    counter->SetText(std::to_string(User().MoneyCount()));
    int frame = 0;
    fly->FlyCoin(coins, OriginCoinModel(reward), AimCoinModel(counterIcon, counter), [&run, &frame, this, coins] {
      run.completedAtFrame.push_back(frame);
      User().SetMoneyCount(User().MoneyCount() + coins);
    });
    std::string last = counter->GetText();
    for (frame = 1; frame <= frames; ++frame) {
      // One frame at a time, because the text is sampled after the frame and two landings inside
      // one frame would show as a single change.
      app.RunFrames(1);
      if (counter->GetText() != last) run.shown.push_back(last = counter->GetText());
    }
    return run;
  }
};

// One row of the split table; `shown` holds running totals that include the balance. With 7 coins,
// six images fly at 7 / 6 = 1 each and the last also brings the remainder, so the text jumps from
// 5 to 7. Below six coins there is one image per coin.
struct SplitCase {
  int coins;
  int balance;
  std::vector<std::string> shown;
};

TEST_F(CoinFlightTest, CounterCountsUpByEachCoinsWorthAndEndsAtTheExactTotal) {
  const SplitCase cases[] = {
      {150, 0, {"25", "50", "75", "100", "125", "150"}},
      {7, 0, {"1", "2", "3", "4", "5", "7"}},
      {6, 10, {"11", "12", "13", "14", "15", "16"}},
      {5, 0, {"1", "2", "3", "4", "5"}},
      {3, 0, {"1", "2", "3"}},
      {1, 0, {"1"}},
  };
  for (const SplitCase& c : cases) {
    // Fly pays into the balance, so it is set again for each row; otherwise the 7-coin row would
    // begin at 150.
    User().SetMoneyCount(c.balance);
    ff::AudioSystem::Instance().ClearPlayLog();
    const Run run = Fly(c.coins);
    EXPECT_EQ(run.shown, c.shown) << c.coins;
    EXPECT_EQ(Gems(), static_cast<int>(c.shown.size())) << c.coins;  // one gem per landing coin
    EXPECT_EQ(run.completedAtFrame.size(), 1u) << c.coins;
    EXPECT_EQ(User().MoneyCount(), c.balance + c.coins);
  }
}

TEST_F(CoinFlightTest, CompletionRunsOnceAfterTheLastCoinAndTheIconSettle) {
  const Run run = Fly(150);
  // A headless frame is 1/30 s, so the 1.8 s worked out below is frame 54; one frame either way
  // allows for rounding.
  ASSERT_EQ(run.completedAtFrame.size(), 1u);
  // Sixth coin: starts at 0.6 s, lands at 1.6 s; the icon settles 0.2 s later.
  EXPECT_NEAR(run.completedAtFrame[0], 54, 1);
  for (ff::Node* coin : pool->pooledObjectLst) EXPECT_FALSE(coin->ActiveSelf());
}

TEST_F(CoinFlightTest, CoinsStartAtTheRewardAndLandOnTheCounterIcon) {
  fly->FlyCoin(3, OriginCoinModel(reward), AimCoinModel(counterIcon, counter), {});
  const ff::Vec3 start = fly->originCoin.localPosition, aim = fly->aimCoin.localPosition;
  EXPECT_EQ(start.z, -1000);
  // The origin carries z = -1000, so z is replaced by 0 to compare the points within the canvas
  // plane.
  EXPECT_NEAR(fly->GetNode().TransformPoint({start.x, start.y, 0}).x, reward->Position().x, 0.01);
  EXPECT_NEAR(fly->GetNode().TransformPoint({aim.x, aim.y, 0}).y, counterIcon->Position().y, 0.01);
  // No frame has run yet: the first coin is taken from the front of the pool and placed during the
  // FlyCoin call itself.
  ff::Node* first = pool->pooledObjectLst[0];
  ASSERT_TRUE(first->ActiveSelf());
  EXPECT_EQ(first->LocalPosition(), start);
  app.RunFrames(15);  // half way, bent to the left of the straight line
  EXPECT_LT(first->LocalPosition().x, (start.x + aim.x) / 2 - 100);
  app.RunFrames(15);  // 1 s: the first coin is on the counter
  EXPECT_FALSE(first->ActiveSelf());
}

TEST_F(CoinFlightTest, NothingFliesForNoCoinsAndTheActionRunsOnceAtOnce) {
  std::string log;
  ff::Log::SetCapture(&log);
  int calls = 0;
  fly->FlyCoin(0, OriginCoinModel(reward), AimCoinModel(counterIcon, counter), [&calls] { ++calls; });
  // Checked before a frame runs, since the action is called inside FlyCoin. The 90 frames that
  // follow, 3 s, would reveal a late second call.
  EXPECT_EQ(calls, 1);
  app.RunFrames(90);
  // The capture points at a local string, so it is detached before that string goes away.
  ff::Log::SetCapture(nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Gems(), 0);
  EXPECT_NE(log.find("coinCount is zero"), std::string::npos);
}

TEST_F(CoinFlightTest, OverlappingFlightsEachPayTheirOwnCoinsOnceAndNoCounterCountsDown) {
  // The food page's video coins still in the air when the level's are collected: two
  // counters, the second flight started 0.5 s after the first.
  ff::Node* otherIcon = Element(counterIcon->Parent(), "otherIcon", {200, 800});
  ff::Text* other = Element(counterIcon->Parent(), "other", {300, 800})->AddComponent<ff::Text>();
  User().SetMoneyCount(200);
  int videoPaid = 0, levelPaid = 0;
  auto pay = [this](int coins, int& calls) {
    // `coins` is copied but `calls` is held by reference, so the two tallies must outlive their
    // flights.
    return [this, coins, &calls] {
      ++calls;
      User().SetMoneyCount(User().MoneyCount() + coins);
    };
  };
  fly->FlyCoin(150, OriginCoinModel(reward), AimCoinModel(counterIcon, counter), pay(150, videoPaid));
  app.RunFrames(15);
  fly->FlyCoin(36, OriginCoinModel(reward), AimCoinModel(otherIcon, other), pay(36, levelPaid));
  // Lowest value each counter may show next. The second counter has no text at first, and empty
  // text is read as 0 because std::stoi would throw on it.
  int shown[2] = {0, 0};
  for (int frame = 0; frame < 120; ++frame) {
    app.RunFrames(1);
    ff::Text* texts[2] = {counter, other};
    for (int i = 0; i < 2; ++i) {
      const int now = texts[i]->GetText().empty() ? 0 : std::stoi(texts[i]->GetText());
      EXPECT_GE(now, shown[i]) << "counter " << i << " at frame " << frame;
      shown[i] = now;
    }
  }
  EXPECT_EQ(videoPaid, 1);
  EXPECT_EQ(levelPaid, 1);
  // 200 + 150 + 36 = 386. The first counter stops at 350, counting just its own coins on top of
  // 200, while the second ends on the balance with both payments in it.
  EXPECT_EQ(User().MoneyCount(), 386);
  EXPECT_EQ(counter->GetText(), "350");
  EXPECT_EQ(other->GetText(), "386");
}

TEST_F(CoinFlightTest, LaterFlightsReuseTheFreedCoinImages) {
  Fly(150);
  // Six images again, worth 5 each; those of the first flight are inactive by now, so the list
  // stays at 6.
  Fly(30);
  EXPECT_EQ(pool->pooledObjectLst.size(), 6u);
  // Two flights at once need twelve coins: the pool grows by the missing six.
  fly->FlyCoin(60, OriginCoinModel(reward), AimCoinModel(counterIcon, counter), {});
  // No frame runs between the two calls, so the six images of the first are still in use.
  fly->FlyCoin(60, OriginCoinModel(reward), AimCoinModel(counterIcon, counter), {});
  EXPECT_EQ(pool->pooledObjectLst.size(), 12u);
}

TEST_F(CoinFlightTest, TheOtherStylesAlsoEndAtTheExactTotalOnce) {
  for (FlyCoinStyle style : {FlyCoinStyle::SpreadArcs, FlyCoinStyle::BurstAndCollect}) {
    fly->flyStyle = style;
    User().SetMoneyCount(0);
    ff::AudioSystem::Instance().ClearPlayLog();
    const Run run = Fly(23, 200);
    // Ten burst coins worth 23 / 10 = 2 make 20, so 3 are left over, yet the text must still end
    // on 23. Ten is also more than the pool holds at first, so it has to grow.
    const int n = FlyCoinManager::FlyingCoins(23, style);
    ASSERT_FALSE(run.shown.empty());
    EXPECT_EQ(run.shown.back(), "23") << static_cast<int>(style);
    EXPECT_EQ(Gems(), n);
    EXPECT_EQ(run.completedAtFrame.size(), 1u);
  }
  EXPECT_EQ(FlyCoinManager::FlyingCoins(23, FlyCoinStyle::BurstAndCollect), 10);
  EXPECT_EQ(FlyCoinManager::CoinWorth(23, FlyCoinStyle::BurstAndCollect), 2);
}

}  // namespace
