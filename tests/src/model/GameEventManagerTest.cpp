/*
 * Checks how an EventList keeps, compares and calls its handlers, and that each send of
 * GameEventManager reaches the right list. A handler pairs a receiver with one of its methods, or
 * wraps a free function, and is compared by value. Receivers append to a shared text log, so one
 * comparison shows both who ran and in which order. The fixture's list is new for each test, but
 * GameEventManager's lists are static, so handlers put there must be taken out again.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "model/EventList.h"
#include "model/GameEventManager.h"

namespace {

// The log is borrowed and must outlive the listener. Two methods of the same signature let a test
// tell handlers of one receiver apart by operation alone.
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnStart(int32_t lvId) { log->push_back(name + ":" + std::to_string(lvId)); }
  void OnOther(int32_t lvId) { log->push_back(name + "-other:" + std::to_string(lvId)); }
};

// A() and B() build a new handler on every call, so each Unsubscribe or Count through them relies
// on equality by value, not on identity.
struct EventBusTest : ::testing::Test {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  EventList<int32_t> list;
  GameStartEvent A() { return GameStartEvent::Of(&a, &Listener::OnStart); }
  GameStartEvent B() { return GameStartEvent::Of(&b, &Listener::OnStart); }
};

TEST_F(EventBusTest, HandlersRunInSubscriptionOrderAndDuplicatesRunTwice) {
  list.Subscribe(A());
  list.Subscribe(B());
  list.Subscribe(A());
  list.Send(7);
  EXPECT_EQ(log, (std::vector<std::string>{"a:7", "b:7", "a:7"}));
}

// The order in the log shows which duplicate went: from a, b, a, dropping the last leaves a, b,
// while dropping the first would leave b, a.
TEST_F(EventBusTest, UnsubscribeRemovesOnlyTheMostRecentEqualHandler) {
  list.Subscribe(A());
  list.Subscribe(B());
  list.Subscribe(A());
  list.Unsubscribe(A());  // a fresh pair equal to the registered one
  list.Send(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}));
  EXPECT_EQ(list.Count(A()), 1u);
}

TEST_F(EventBusTest, HandlersAreEqualOnlyForTheSameReceiverAndOperation) {
  EXPECT_EQ(A(), A());
  EXPECT_FALSE(A() == B());
  EXPECT_FALSE(A() == GameStartEvent::Of(&a, &Listener::OnOther));
  list.Subscribe(A());
  // Neither this handler nor B() matches the one registered: the first differs in the method, the
  // second in the receiver. Both removals leave the list alone.
  list.Unsubscribe(GameStartEvent::Of(&a, &Listener::OnOther));  // never subscribed
  list.Unsubscribe(B());
  EXPECT_EQ(list.Count(), 1u);
  EventList<int32_t> empty;
  empty.Unsubscribe(A());
  empty.Send(3);  // no listeners: nothing happens
  EXPECT_EQ(empty.Count(), 0u);
}

// Changes made by a running handler count from the next send: the removed one still gets its call,
// the added one has to wait. It also means that a handler may call Subscribe and Unsubscribe on
// the list that is calling it.
TEST_F(EventBusTest, ASendWalksTheListAsItWasWhenItBegan) {
  struct Changer {
    EventList<int32_t>* list;
    std::vector<std::string>* log;
    GameStartEvent victim, late;
    void Run(int32_t) {
      log->push_back("changer");
      list->Unsubscribe(victim);
      list->Subscribe(late);
    }
  };
  Listener late{&log, "late"};
  // The victim is built separately from the handler subscribed below and matches it by value.
  Changer changer{&list, &log, B(), GameStartEvent::Of(&late, &Listener::OnStart)};
  list.Subscribe(GameStartEvent::Of(&changer, &Changer::Run));
  list.Subscribe(B());
  list.Send(1);
  EXPECT_EQ(log, (std::vector<std::string>{"changer", "b:1"}));  // b removed mid-send still runs
  log.clear();
  // Without this the second send would run the changer again. With it gone, and b removed during
  // the first send, only the late listener is left.
  list.Unsubscribe(GameStartEvent::Of(&changer, &Changer::Run));
  list.Send(2);
  EXPECT_EQ(log, (std::vector<std::string>{"late:2"}));
}

// Send does not catch the exception: a has already run and stays in the log, and b, which comes
// after the thrower, is not called.
TEST_F(EventBusTest, AThrowingHandlerStopsTheSendAndReachesTheSender) {
  struct Thrower {
    void Run(int32_t) { throw std::runtime_error("boom"); }
  } thrower;
  list.Subscribe(A());
  list.Subscribe(GameStartEvent::Of(&thrower, &Thrower::Run));
  list.Subscribe(B());
  EXPECT_THROW(list.Send(5), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"a:5"}));
}

TEST_F(EventBusTest, SubscriptionsFromManyThreadsAreNeverLost) {
  constexpr int kThreads = 6, kEach = 100;
  std::vector<Listener> listeners;
  // All listeners exist before the first thread starts, because growing the vector later would
  // move them and break the pointers held by the handlers.
  for (int i = 0; i < kThreads; ++i) listeners.push_back({&log, std::to_string(i)});
  std::vector<std::thread> threads;
  // `t` is captured by value since the loop goes on changing it; the rest is shared by reference
  // and outlives the threads, which are joined below.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      auto h = GameStartEvent::Of(&listeners[t], &Listener::OnStart);
      for (int i = 0; i < kEach; ++i) list.Subscribe(h);
      // Each thread removes only after all its own subscriptions, so every removal finds a match:
      // 100 - 50 leaves 50 per thread, 300 in all.
      for (int i = 0; i < kEach / 2; ++i) list.Unsubscribe(h);
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(list.Count(), static_cast<size_t>(kThreads * kEach / 2));
  // The total alone would not notice a removal that took another thread's handler; the count for
  // each listener does.
  for (auto& l : listeners) EXPECT_EQ(list.Count(GameStartEvent::Of(&l, &Listener::OnStart)), size_t{kEach / 2});
}

// Has no receiver, so it covers handlers made from a plain function. It logs nothing, and only the
// final Count shows that it was removed.
void FreeHandler() {}

// Each method of the page writes a different text and each send happens once, so a call that went
// to the wrong list would change the log.
TEST(GameEventManager, TheSixEventsReachTheirOwnListenersOnly) {
  std::vector<std::string> log;
  struct Page {
    std::vector<std::string>* log;
    void Start(int32_t lv) { log->push_back("start " + std::to_string(lv)); }
    void Pass() { log->push_back("pass"); }
    void Loaded() { log->push_back("loaded"); }
    void Unlock(int32_t f) { log->push_back("unlock " + std::to_string(f)); }
    void Money() { log->push_back("money"); }
  } page{&log};
  GameEventManager::OnGameStartEvent.Subscribe(GameStartEvent::Of(&page, &Page::Start));
  GameEventManager::OnGamePassEvent.Subscribe(GamePassEvent::Of(&page, &Page::Pass));
  GameEventManager::OnFoodLoadFinishedEvent.Subscribe(FoodLoadFinishedEvent::Of(&page, &Page::Loaded));
  GameEventManager::OnFoodUnLockEvent.Subscribe(FoodUnLockEvent::Of(&page, &Page::Unlock));
  GameEventManager::OnUserMoneyChangedEvent.Subscribe(UserMoneyChangedEvent::Of(&page, &Page::Money));
  GameEventManager::OnGamePassEvent.Subscribe(GamePassEvent::Of(&FreeHandler));
  GameEventManager::SendOnGameStartEvent(3);
  GameEventManager::SendOnGamePassEvent();
  GameEventManager::SendOnFoodLoadFinishedEvent();
  GameEventManager::SendOnFoodUnLockEvent(9);
  GameEventManager::SendOnUserMoneyChangedEvent();
  EXPECT_EQ(log, (std::vector<std::string>{"start 3", "pass", "loaded", "unlock 9", "money"}));
  // The page is a local object, and these lists live on after it: a handler left behind would be
  // called on a dead receiver by a later send.
  GameEventManager::OnGameStartEvent.Unsubscribe(GameStartEvent::Of(&page, &Page::Start));
  GameEventManager::OnGamePassEvent.Unsubscribe(GamePassEvent::Of(&page, &Page::Pass));
  GameEventManager::OnGamePassEvent.Unsubscribe(GamePassEvent::Of(&FreeHandler));
  GameEventManager::OnFoodLoadFinishedEvent.Unsubscribe(FoodLoadFinishedEvent::Of(&page, &Page::Loaded));
  GameEventManager::OnFoodUnLockEvent.Unsubscribe(FoodUnLockEvent::Of(&page, &Page::Unlock));
  GameEventManager::OnUserMoneyChangedEvent.Unsubscribe(UserMoneyChangedEvent::Of(&page, &Page::Money));
  EXPECT_EQ(GameEventManager::OnGamePassEvent.Count(), 0u);
}

}  // namespace
