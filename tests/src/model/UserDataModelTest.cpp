/*
 * Tests how the player's profile is read from the preference store, kept within its limits and
 * written back. Most tests write through the setters, check the stored key at once, then call
 * Restart() to read the profile again as a new launch would. Others put odd values into the store
 * first and check that reading gives a usable value and leaves the stored one alone. The longest
 * test does this for each key of the profile and the settings, using a real database file that
 * plain SQL can fill and inspect.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ProfileFixture.h"
#include "core/Log.h"
#include "model/GameEventManager.h"
#include "support/RawSql.h"
#include "support/TempDir.h"

namespace {

using Profile = ProfileFixture;

struct MoneyCounter {
  int calls = 0;
  void Changed() { ++calls; }
};

TEST_F(Profile, AFreshInstallHasTheDocumentedDefaults) {
  UserDataModel& u = User();
  EXPECT_EQ(u.MoneyCount(), 0);
  EXPECT_EQ(u.KeyCount(), 0);
  EXPECT_EQ(u.PassLevel(), -1);
  EXPECT_EQ(u.UnlockFoodList(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(u.UnlockNewFoodList().empty());
  EXPECT_EQ(u.UnlockFoodTimeInFoodPage(), 0);
  // The price of the first purchase, the same as PurchasePrice(0).
  EXPECT_EQ(u.UnlockFoodInFoodPageCostMoney(), 150);
  EXPECT_FALSE(u.OpenedSurpriseGiftBox());
  EXPECT_EQ(u.rewardFoodSchedule->CurrentSchedule(), 0);
  EXPECT_EQ(u.rewardFoodSchedule->CurrentScheduleIdx(), 0);
  EXPECT_EQ(u.rewardFoodSchedule->RewardFoodIndex(), 12);
  EXPECT_FALSE(prefs.HasKey("userMoneyCount"));  // reading writes nothing
}

TEST_F(Profile, EveryWriteIsStoredAtOnceAndReadBackAtTheNextLaunch) {
  UserDataModel& u = User();
  u.SetMoneyCount(321);
  u.SetPassLevel(17);
  u.SetKeyCount(2);
  // The getter returns a reference to the live list, so push_back changes memory only. The setter
  // call that follows is what stores it, and it receives the profile's own list as its argument.
  u.UnlockFoodList().push_back(9);
  u.SetUnlockFoodList(u.UnlockFoodList());
  u.SetUnlockNewFoodList({9});
  u.SetUnlockFoodTimeInFoodPage(3);
  u.SetOpenedSurpriseGiftBox(true);
  u.rewardFoodSchedule->SetCurrentSchedule(40);
  u.rewardFoodSchedule->SetCurrentScheduleIdx(2);
  u.rewardFoodSchedule->SetRewardFoodIndex(22);
  EXPECT_EQ(prefs.GetString("userUnlockFoodList"), "[0,1,2,3,4,9]");
  EXPECT_EQ(prefs.GetString("userUnlockNewFoodList"), "[9]");
  EXPECT_EQ(prefs.GetString("userOpenedSurpriseGiftBox"), "True");

  // `u` refers to the profile that Restart resets, so from here on only `r` is read.
  UserDataModel& r = Restart();
  EXPECT_EQ(r.MoneyCount(), 321);
  EXPECT_EQ(r.PassLevel(), 17);
  EXPECT_EQ(r.KeyCount(), 2);
  EXPECT_EQ(r.UnlockFoodList(), (std::vector<int32_t>{0, 1, 2, 3, 4, 9}));
  EXPECT_EQ(r.UnlockNewFoodList(), (std::vector<int32_t>{9}));
  EXPECT_EQ(r.UnlockFoodTimeInFoodPage(), 3);
  // The price follows from the three purchases set above: PurchasePrice(3) is 233.
  EXPECT_EQ(r.UnlockFoodInFoodPageCostMoney(), 233);
  EXPECT_TRUE(r.OpenedSurpriseGiftBox());
  EXPECT_EQ(r.rewardFoodSchedule->CurrentSchedule(), 40);
  EXPECT_EQ(r.rewardFoodSchedule->CurrentScheduleIdx(), 2);
  EXPECT_EQ(r.rewardFoodSchedule->RewardFoodIndex(), 22);
}

TEST_F(Profile, CountsAreClampedAndEveryMoneyWriteRaisesTheEvent) {
  MoneyCounter counter;
  auto handler = UserMoneyChangedEvent::Of(&counter, &MoneyCounter::Changed);
  GameEventManager::OnUserMoneyChangedEvent.Subscribe(handler);
  struct Case {
    int32_t written, stored;
  };
  for (Case c : {Case{-50, 0}, Case{0, 0}, Case{0, 0}, Case{75, 75}}) {
    User().SetMoneyCount(c.written);
    EXPECT_EQ(User().MoneyCount(), c.stored);
    // The default of -99 is never a valid count, so a key that was not written cannot pass for a
    // stored 0.
    EXPECT_EQ(prefs.GetInt("userMoneyCount", -99), c.stored);
  }
  EXPECT_EQ(counter.calls, 4);  // also for the unchanged value
  // The shared event outlives this test, while the handler points at the local counter.
  GameEventManager::OnUserMoneyChangedEvent.Unsubscribe(handler);

  // Keys are held between 0 and 3: writing 5 stores 3, and writing -1 stores 0.
  for (Case c : {Case{5, 3}, Case{-1, 0}, Case{3, 3}, Case{1, 1}}) {
    User().SetKeyCount(c.written);
    EXPECT_EQ(User().KeyCount(), c.stored);
    EXPECT_EQ(prefs.GetInt("userKeyCount", -99), c.stored);
  }
}

TEST_F(Profile, PurchasePriceFollowsTheTableAndStopsGrowingAfterTwenty) {
  // The index is the number of purchases already made. The steps are uneven at first (25, 23, 35,
  // 45, 55, 64), so the prices are spelled out rather than computed here.
  const int32_t table[] = {150, 175, 198, 233, 278, 333, 397, 472, 557, 652, 757,
                           872, 997, 1132, 1277, 1432, 1597, 1772, 1957, 2152, 2357};
  for (int32_t n = 0; n <= 20; ++n) EXPECT_EQ(UserDataModel::PurchasePrice(n), table[n]) << "n=" << n;
  // Counts past 20 use the last price, and negative counts use the first.
  EXPECT_EQ(UserDataModel::PurchasePrice(21), 2357);
  EXPECT_EQ(UserDataModel::PurchasePrice(1000), 2357);
  EXPECT_EQ(UserDataModel::PurchasePrice(-3), 150);

  // The k-th purchase pays the price left by k-1 purchases; the count is stored uncapped.
  for (int32_t k = 1; k <= 22; ++k) {
    const int32_t paid = User().UnlockFoodInFoodPageCostMoney();
    // Purchase 1 reads entry 0 and pays 150. Purchase 22 would read entry 21, so the index is held
    // at 20 and it pays 2357.
    EXPECT_EQ(paid, table[std::min(k - 1, 20)]);
    // Writing the count also stores the price of the next purchase under its own key, as the last
    // check shows.
    User().SetUnlockFoodTimeInFoodPage(User().UnlockFoodTimeInFoodPage() + 1);
  }
  EXPECT_EQ(prefs.GetInt("userUnlockFoodTimeInFoodPage"), 22);
  EXPECT_EQ(prefs.GetInt("userUnlockFoodInFoodPageCostMoney"), 2357);
}

TEST_F(Profile, StoredValuesReadAsDocumented) {
  prefs.SetString("userOpenedSurpriseGiftBox", "False");  // the key's presence is the flag
  prefs.SetInt("userRewardFoodScheduleIdx", 7);
  UserDataModel& u = Restart();
  EXPECT_TRUE(u.OpenedSurpriseGiftBox());
  // The stored 7 is brought down to 3 on reading, just as -4 below is brought up to 0.
  EXPECT_EQ(u.rewardFoodSchedule->CurrentScheduleIdx(), 3);
  EXPECT_EQ(prefs.GetInt("userRewardFoodScheduleIdx"), 7);  // unchanged until written
  prefs.SetInt("userRewardFoodScheduleIdx", -4);
  EXPECT_EQ(Restart().rewardFoodSchedule->CurrentScheduleIdx(), 0);
}

TEST_F(Profile, AStoredListThatDoesNotReadBackFallsBackToItsDefaultWithoutTouchingTheStore) {
  std::string captured;
  // The log keeps writing into this local string until the capture is set back to nullptr, which
  // must happen before the string goes away.
  ff::Log::SetCapture(&captured);
  // In turn: a cut-off list, no JSON, an object, a text element, a fraction, a number one past the
  // 32-bit range (2^32), and no text. One bad element rejects the whole list; the good ones before
  // it are not kept.
  for (const char* bad : {"[0,1,2", "not json", "{\"a\":1}", "[0,\"x\"]", "[0,1.5]", "[4294967296]", ""}) {
    captured.clear();
    prefs.SetString("userUnlockFoodList", bad);
    prefs.SetString("userUnlockNewFoodList", bad);
    UserDataModel& u = Restart();
    EXPECT_EQ(u.UnlockFoodList(), (std::vector<int32_t>{0, 1, 2, 3, 4})) << bad;
    EXPECT_TRUE(u.UnlockNewFoodList().empty()) << bad;
    EXPECT_EQ(prefs.GetString("userUnlockFoodList"), bad);  // kept as found
    EXPECT_NE(captured.find("userUnlockFoodList"), std::string::npos) << bad;
  }
  ff::Log::SetCapture(nullptr);
  // The next write of the list stores a valid one.
  User().UnlockFoodList().push_back(8);
  // Starts from the default list that replaced the bad one, so the stored result is the five
  // defaults plus 8.
  User().SetUnlockFoodList(User().UnlockFoodList());
  EXPECT_EQ(prefs.GetString("userUnlockFoodList"), "[0,1,2,3,4,8]");
}

// Every stored key of the profile and the settings, as another program may have left it.
// A value that means what the key's own kind would is read as that; one that does not gives
// the default with one line and stays in the file, and the player's next change of the key
// keeps it aside, exactly, under "<key>.bak". No value (NULL) is the default, silently.
TEST_F(Profile, EveryStoredKeyReadsEachKindOfValueWithoutLosingIt) {
  // A file is used because the SQL helper opens the database by its path, which the fixture's
  // in-memory store does not have.
  TempDir dir("profile-kinds");
  const std::string path = (dir.path / "prefs.db").string();
  auto sql = [&](const std::string& statement) { return RawSql(path, statement); };
  // How a key reads: an integer; a list text; a flag text, true only for "True"; or a flag
  // that any value sets.
  enum class Kind { Integer, List, Flag, Presence };
  // One stored key with the way the game reads it and changes it. The functions look the profile
  // up on each call, because Restart replaces it for each kind of value.
  struct Key {
    const char* name;
    Kind kind;
    std::string def;  // the value read when the key holds nothing usable
    std::function<std::string()> read;
    std::function<void()> change;  // as the player's next change of it
  };
  auto number = [](int32_t n) { return std::to_string(n); };
  // Fetched anew each time, for the same reason: the schedule belongs to the current profile.
  auto schedule = [this] { return User().rewardFoodSchedule.get(); };
  // Each change must store something different from all the literals below, or the check after the
  // changes could not see it. The purchase count and its price share one setter, so that setter
  // runs twice in a round; the second write must not replace the copy kept by the first.
  const Key keys[] = {
      {"userMoneyCount", Kind::Integer, "0", [&] { return number(User().MoneyCount()); },
       [&] { User().SetMoneyCount(User().MoneyCount() + 36); }},
      {"userPassLevel", Kind::Integer, "-1", [&] { return number(User().PassLevel()); },
       [&] { User().SetPassLevel(User().PassLevel() + 1); }},
      {"userKeyCount", Kind::Integer, "0", [&] { return number(User().KeyCount()); }, [&] { User().SetKeyCount(1); }},
      {"userUnlockFoodTimeInFoodPage", Kind::Integer, "0", [&] { return number(User().UnlockFoodTimeInFoodPage()); },
       [&] { User().SetUnlockFoodTimeInFoodPage(User().UnlockFoodTimeInFoodPage() + 1); }},
      {"userUnlockFoodInFoodPageCostMoney", Kind::Integer, "150",
       [&] { return number(User().UnlockFoodInFoodPageCostMoney()); },
       [&] { User().SetUnlockFoodTimeInFoodPage(User().UnlockFoodTimeInFoodPage() + 1); }},
      {"userRewardFoodSchedule", Kind::Integer, "0", [&] { return number(schedule()->CurrentSchedule()); },
       [&] { schedule()->SetCurrentSchedule(25); }},
      {"userRewardFoodScheduleIdx", Kind::Integer, "0", [&] { return number(schedule()->CurrentScheduleIdx()); },
       [&] { schedule()->SetCurrentScheduleIdx(1); }},
      {"userRewardFoodIndex", Kind::Integer, "12", [&] { return number(schedule()->RewardFoodIndex()); },
       [&] { schedule()->SetRewardFoodIndex(14); }},
      {"userUnlockFoodList", Kind::List, "[0,1,2,3,4]", [&] { return UserDataModel::ListText(User().UnlockFoodList()); },
       [&] {
         // Changes the live list only; the setter on the next line stores it.
         User().UnlockFoodList().push_back(9);
         User().SetUnlockFoodList(User().UnlockFoodList());
       }},
      {"userUnlockNewFoodList", Kind::List, "[]", [&] { return UserDataModel::ListText(User().UnlockNewFoodList()); },
       [&] { User().SetUnlockNewFoodList({9}); }},
      {"userOpenedSurpriseGiftBox", Kind::Presence, "false",
       [&] { return std::string(User().OpenedSurpriseGiftBox() ? "true" : "false"); },
       [&] { User().SetOpenedSurpriseGiftBox(true); }},
      {"isOpenSound", Kind::Flag, "true", [] { return std::string(ApplicationModel::IsOpenSound() ? "true" : "false"); },
       [] { ApplicationModel::SetIsOpenSound(false); }},
      {"isOpenVibrations", Kind::Flag, "true",
       [] { return std::string(ApplicationModel::IsOpenVibrations() ? "true" : "false"); },
       [] { ApplicationModel::SetIsOpenVibrations(false); }},
  };
  // Each kind of value: what an integer key, a list, a flag and a presence flag read it as
  // (empty: nothing usable).
  struct Stored {
    const char* literal;
    // In these columns nullptr stands for NULL, read silently as the default. An empty string
    // stands for a value the key cannot use: also the default, but with a log line and a copy kept
    // aside.
    const char* asInteger;
    const char* asList;
    const char* asFlag;
  };
  // 3.0 is whole and reads as 3, while 2.5 would lose its fraction and is refused. A flag key
  // accepts a text, and one other than "True" means false; a number is not usable for it.
  const Stored stored[] = {
      {"3", "3", "", ""},
      {"'3'", "3", "", "false"},
      {"3.0", "3", "", ""},
      {"2.5", "", "", ""},
      {"X'33'", "", "", ""},
      {"'three'", "", "", "false"},
      {"'[0,1,2,3,4,7]'", "", "[0,1,2,3,4,7]", "false"},
      {"NULL", nullptr, nullptr, nullptr},
  };
  // Counts how often the log names the key's copy. The quotes belong to the search text, so only
  // the whole name matches.
  auto linesNaming = [](const std::string& log, const std::string& aside) {
    int n = 0;
    for (size_t at = 0; (at = log.find("\"" + aside + "\"", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  std::string captured;
  ff::Log::SetCapture(&captured);
  // Every key holds the same kind of value at once: one store a kind.
  for (const Stored& v : stored) {
    SCOPED_TRACE(v.literal);
    // The store must be closed before its file is removed. Opening it again gives an empty store
    // whose prefs table the inserts below need.
    prefs.Close();
    std::filesystem::remove(path);
    ASSERT_TRUE(prefs.Open(path));
    for (const Key& k : keys) sql(std::string("INSERT INTO prefs VALUES ('") + k.name + "', " + v.literal + ")");
    // SQLite's quote() writes a value with its type, so 3, 3.0 and '3' stay distinct and the
    // comparisons below notice a changed type as well as a changed value.
    const std::string quoted = sql(std::string("SELECT quote(") + v.literal + ")");
    auto storedUnder = [&](const std::string& key) {
      return sql("SELECT quote(value) FROM prefs WHERE key = '" + key + "'");
    };
    // Drops the lines of the previous round, so the counts below belong to this reading alone.
    captured.clear();
    Restart();
    // The sound and vibration flags live in ApplicationModel, not in the profile, so Restart does
    // not read them.
    ApplicationModel::LoadSettings();
    std::vector<bool> usable;
    for (const Key& k : keys) {
      SCOPED_TRACE(k.name);
      // A presence flag also takes asFlag, but only to learn whether the value is NULL.
      const char* as = k.kind == Kind::Integer ? v.asInteger : k.kind == Kind::List ? v.asList : v.asFlag;
      const bool none = as == nullptr;
      // NULL counts as usable: there is nothing to report or keep aside.
      usable.push_back(k.kind == Kind::Presence || none || as[0] != '\0');
      // For userMoneyCount, 3.0 expects "3", while 2.5 and NULL both expect the default "0". For
      // the presence flag, anything but NULL expects "true".
      const std::string expected = k.kind == Kind::Presence ? (none ? "false" : "true") : usable.back() && !none ? as : k.def;
      EXPECT_EQ(k.read(), expected);
      EXPECT_EQ(linesNaming(captured, std::string(k.name) + ".bak"), usable.back() ? 0 : 1) << captured;
      EXPECT_EQ(storedUnder(k.name), quoted) << "written before the player changed it";
    }
    // One line for each unusable key and no others, so an extra message of any kind fails here.
    EXPECT_EQ(std::count(captured.begin(), captured.end(), '\n'), std::count(usable.begin(), usable.end(), false))
        << captured;
    // All keys are changed before any is checked, so a change that disturbs another key's value or
    // copy shows up.
    for (const Key& k : keys) k.change();
    for (size_t i = 0; i < std::size(keys); ++i) {
      SCOPED_TRACE(keys[i].name);
      EXPECT_NE(storedUnder(keys[i].name), quoted);
      // The copy must equal the original exactly, type included. A usable value leaves no copy,
      // and the query then returns an empty text.
      EXPECT_EQ(storedUnder(std::string(keys[i].name) + ".bak"), usable[i] ? "" : quoted);
    }
  }
  ff::Log::SetCapture(nullptr);
  // These flags are static and outlive the test, so they are switched on again while the store is
  // still open.
  ApplicationModel::SetIsOpenSound(true);
  ApplicationModel::SetIsOpenVibrations(true);
  // Releases the database file before `dir`, which holds it, goes out of scope.
  prefs.Close();
}

TEST_F(Profile, SettingsFlagsAreStoredAsTrueOrFalseTexts) {
  ApplicationModel::SetIsOpenSound(false);
  ApplicationModel::SetIsOpenVibrations(true);
  EXPECT_EQ(prefs.GetString("isOpenSound"), "False");
  EXPECT_EQ(prefs.GetString("isOpenVibrations"), "True");
  EXPECT_FALSE(ApplicationModel::IsOpenSound());
  EXPECT_TRUE(ApplicationModel::IsOpenVibrations());
  // The flag is static, so sound is switched back on for the tests that follow.
  ApplicationModel::SetIsOpenSound(true);
}

}  // namespace
