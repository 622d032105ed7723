#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>

#include "model/ApplicationModel.h"
#include "model/PendingCoins.h"
#include "model/UserDataModel.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "prefs/Prefs.h"
#include "presentation/FlyCoinManager.h"
#include "presentation/ObjectPool.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "support/TempDir.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {

// A profile in a real store file, a fresh process's view of it after each run.
struct PendingCoinsTest : ::testing::Test {
  TempDir dir{"pending-coins"};
  std::string file = (dir.path / "prefs.db").string();

  UserDataModel& Launch() {
    ff::Prefs::Default().Open(file);
    UserDataModel::ResetInstance();
    ApplicationModel::userData = &UserDataModel::Instance();
    return *ApplicationModel::userData;
  }
  void TearDown() override {
    UserDataModel::ResetInstance();
    ApplicationModel::userData = nullptr;
    ff::Prefs::Default().OpenInMemory();
  }
  // Runs `work` in a child process on the same store and kills the child (SIGKILL) when
  // it returns: nothing after it runs, as when the phone ends the game.
  void RunKilled(const std::function<void()>& work) {
    ff::Prefs::Default().Close();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Launch();
      work();
      std::raise(SIGKILL);
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }
};

// The level-complete screen's payment: promised, then flown into the counter and paid
// when the last coin lands, in a headless game the child runs for `frames` frames.
void FlyAndPay(int frames) {
  ff::App app{ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>()};
  FlyCoinManager* fly = nullptr;
  ff::Node *from = nullptr, *to = nullptr;
  ff::Text* counter = nullptr;
  app.Scenes().Register("S", [&](ff::Scene& s) {
    ff::Node* canvas = s.CreateNode("Canvas");
    canvas->AddComponent<ff::Canvas>();
    from = canvas->CreateChild("reward");
    from->AddComponent<ff::RectTransform>();
    to = canvas->CreateChild("icon");
    to->AddComponent<ff::RectTransform>()->SetAnchoredPosition({0, 800});
    counter = to->AddComponent<ff::Text>();
    ff::Node* n = canvas->CreateChild("FlyCoin");
    n->AddComponent<ff::RectTransform>()->Stretch();
    fly = n->AddComponent<FlyCoinManager>();
    fly->coinPool = n->AddComponent<FlyCoinPool>();
    fly->coinPool->initType = InitType::Custom;
    fly->coinPool->parentTransform = n;
    fly->coinPool->pooledObject = [](ff::Node& c) { c.AddComponent<ff::Image>(); };
  });
  app.Scenes().LoadScene("S");
  app.RunFrames(5);
  PendingCoins::Promise("game", 35);
  fly->FlyCoin(35, OriginCoinModel(from), AimCoinModel(to, counter), [] { PendingCoins::Pay("game"); });
  app.RunFrames(frames);
}

TEST_F(PendingCoinsTest, CoinsOfARunKilledMidFlightArePaidOnceAtTheNextStart) {
  struct Case {
    const char* what;
    std::function<void()> work;
    int balanceAfterKill;  // what the store holds when the child is gone
  };
  const Case cases[] = {
      {"killed while the coins fly", [] { FlyAndPay(20); }, 100},
      {"killed after the last coin landed", [] { FlyAndPay(90); }, 135},
      {"killed between the balance and clearing the promise",
       [] {
         // What paying writes, stopped before its last write.
         PendingCoins::Promise("game", 35);
         ff::Prefs::Default().SetString(std::string(PendingCoins::kKeyPrefix) + "game", "35:135");
         ApplicationModel::User().SetMoneyCount(135);
       },
       135},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Launch().SetMoneyCount(100);
    RunKilled(c.work);
    UserDataModel& user = Launch();
    EXPECT_EQ(user.MoneyCount(), c.balanceAfterKill);
    PendingCoins::Recover();  // what the game scene does at every start
    EXPECT_EQ(user.MoneyCount(), 135);
    EXPECT_EQ(PendingCoins::Open("game"), 0);
    UserDataModel& again = Launch();
    EXPECT_EQ(PendingCoins::Recover(), 0) << "a second start pays nothing more";
    EXPECT_EQ(again.MoneyCount(), 135);
  }
}

TEST_F(PendingCoinsTest, PromisesThatMayFlyTogetherAddUpAndEachLandingPaysItsOwnCoins) {
  UserDataModel& user = Launch();
  user.SetMoneyCount(100);
  PendingCoins::AddToPromise("extra_coin", 150);
  PendingCoins::AddToPromise("extra_coin", 150);
  EXPECT_EQ(PendingCoins::Pay("extra_coin", 150), 150);
  EXPECT_EQ(PendingCoins::Open("extra_coin"), 150);
  RunKilled([] {});  // the second flight never lands
  UserDataModel& again = Launch();
  EXPECT_EQ(again.MoneyCount(), 250);
  EXPECT_EQ(PendingCoins::Recover(), 150);
  EXPECT_EQ(again.MoneyCount(), 400);
  EXPECT_EQ(PendingCoins::Pay("extra_coin", 150), 0);
}

TEST_F(PendingCoinsTest, ABadStoredPromiseIsDroppedWithALine) {
  UserDataModel& user = Launch();
  user.SetMoneyCount(7);
  for (const char* text : {"lots", "-5", "0", "99999999999"}) {
    ff::Prefs::Default().SetString(std::string(PendingCoins::kKeyPrefix) + "chest_reward", text);
    ff::Prefs::Default().SetString(std::string(PendingCoins::kFoodKeyPrefix) + "surprise_gift", text);
    EXPECT_EQ(PendingCoins::Recover(), 0) << text;
    EXPECT_FALSE(ff::Prefs::Default().HasKey(std::string(PendingCoins::kKeyPrefix) + "chest_reward")) << text;
    EXPECT_FALSE(ff::Prefs::Default().HasKey(std::string(PendingCoins::kFoodKeyPrefix) + "surprise_gift")) << text;
  }
  EXPECT_EQ(user.MoneyCount(), 7);
}

}  // namespace
