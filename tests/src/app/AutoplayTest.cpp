/*
 * Runs the game program as a child process with its autoplayer and checks what the run leaves
 * behind. Game collects the exit status and the printed lines; the tests then total levels, coins,
 * purchases and hints from those lines and compare them with the preferences and the analytics log
 * in the profile directory. The databases are opened here before the child starts or after it has
 * ended. Each run has its own temporary profile, so no progress carries over, and a fixed seed
 * keeps it repeatable. The wording of the printed lines is therefore part of what these tests
 * depend on.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "prefs/Prefs.h"
#include "services/analytics/AnalyticsLogReader.h"
#include "support/RawSql.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// What one run gave back. A status of -1 stands for a program that could not be started or did not
// exit normally, so it never equals the 0 the tests ask for.
struct GameRun {
  int status = -1;
  std::string out;
};

// The command goes through a shell, which is why callers put quotes around the profile path. Error
// output is dropped, so out holds standard output alone.
GameRun Game(const std::string& args) {
  const std::string cmd = std::string(FF_BINARY_DIR) + "/flipfeast " + args + " 2>/dev/null";
  GameRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf;
  while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  // The pipe has been read to its end by now; pclose then waits for the child and hands back its
  // wait status, which has to be unpacked into an exit code.
  const int raw = ::pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The coins the autoplayer's hints were paid with ("hint: level L by coins for N: ...").
long long HintCoins(const std::string& out) {
  long long spent = 0;
  for (const std::string& l : Lines(out)) {
    int level = 0, price = 0;
    // sscanf returns 2 only when both numbers were read, so hints that were not paid with coins do
    // not match and add nothing.
    if (std::sscanf(l.c_str(), "hint: level %d by coins for %d:", &level, &price) == 2) spent += price;
  }
  return spent;
}

TEST(Autoplay, ThreeLevelsArePlayedThroughTheInputPathPassedStoredAndLogged) {
  TempDir dir("autoplay");
  const GameRun r = Game("--headless --autoplay --levels 3 --seed 5 --profile '" + dir.path.string() + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  // A line per level, and the screens after each win with what they paid.
  std::vector<std::string> levels;
  int completeScreens = 0;
  long long paid = 0;
  for (const std::string& l : Lines(r.out)) {
    // rfind with position 0 can match at the start only, which makes it a prefix test.
    if (l.rfind("level ", 0) == 0) levels.push_back(l);
    completeScreens += l == "screen: level complete";
    if (l.rfind("paid ", 0) == 0) paid += std::stoll(l.substr(5));
  }
  ASSERT_EQ(levels.size(), 3u) << r.out;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(levels[i].rfind("level " + std::to_string(i + 1) + ": ", 0), 0u) << levels[i];
  EXPECT_GE(completeScreens, 3) << r.out;

  ff::Prefs prefs;
  ASSERT_TRUE(prefs.Open((dir.path / "prefs.db").string()));
  EXPECT_EQ(prefs.GetInt("userPassLevel", 0), 3);
  // Printed income less the coins spent on hints must equal the stored balance; the default of -1
  // would show a key that was never written.
  EXPECT_EQ(prefs.GetInt("userMoneyCount", -1), paid - HintCoins(r.out))
      << "every coin printed as paid is stored, and no other";
  std::vector<AnalyticsLogReader::Event> events;
  std::vector<AnalyticsLogReader::UserProperty> properties;
  std::string error;
  ASSERT_TRUE(AnalyticsLogReader::Read((dir.path / "analytics.db").string(), events, properties, error)) << error;
  // Comparisons yield 0 or 1, so adding them counts the matching events.
  int starts = 0, finishes = 0;
  for (const auto& e : events) {
    starts += e.name == "game_start";
    finishes += e.name == "game_finish";
  }
  EXPECT_EQ(starts, 4) << "the run ends once the level after the last won one has started";
  EXPECT_EQ(finishes, 3);
}

// Counts another program left as texts are the player's progress: the game plays on from
// them and the first win stores the next values, as integers.
TEST(Autoplay, AProfileWhoseCountsAreTextsPlaysOnFromThem) {
  TempDir dir("autoplay-texts");
  const std::string db = (dir.path / "prefs.db").string();
  { ff::Prefs().Open(db); }
  // The temporary Prefs above has already created the table these rows go into, and is gone before
  // the raw write.
  RawSql(db, "INSERT INTO prefs VALUES ('userPassLevel', '9'); INSERT INTO prefs VALUES ('userMoneyCount', '500')");
  const GameRun r = Game("--headless --autoplay --levels 1 --seed 5 --profile '" + dir.path.string() + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  // Nine levels passed means that level 10 is the one to play.
  EXPECT_NE(r.out.find("level 10: "), std::string::npos) << r.out;
  long long paid = 0;
  for (const std::string& l : Lines(r.out))
    if (l.rfind("paid ", 0) == 0) paid += std::stoll(l.substr(5));
  ff::Prefs prefs;
  ASSERT_TRUE(prefs.Open(db));
  EXPECT_EQ(prefs.GetInt("userPassLevel", 0), 10);
  // There is no HintCoins term here, so the sum holds as long as this single level buys no hint
  // with coins.
  EXPECT_EQ(prefs.GetInt("userMoneyCount", -1), 500 + paid);
}

// The autoplayer visits the menus on its own during a long run; thirty levels give it enough coins
// and occasions to buy at least one food.
TEST(Autoplay, TheMenusAreOpenedFromTheHudAFoodIsBoughtThroughThemAndASwitchTurnedOff) {
  TempDir dir("autoplay-menus");
  const GameRun r = Game("--headless --autoplay --levels 30 --seed 3 --profile '" + dir.path.string() + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  int foodPages = 0, flipped = 0;
  long long paid = 0, spent = 0;
  std::vector<int> bought;
  for (const std::string& l : Lines(r.out)) {
    foodPages += l.rfind("menus: opened the food collection page", 0) == 0;
    flipped += l == "menus: flipped the sound switch off";
    if (l.rfind("paid ", 0) == 0) paid += std::stoll(l.substr(5));
    int food = 0, price = 0;
    // %*[^)] skips the food's name up to the closing bracket without storing it, so a full match
    // returns 2: the food's number and its price.
    if (std::sscanf(l.c_str(), "menus: bought food %d (%*[^)]) for %d coins", &food, &price) == 2) {
      bought.push_back(food);
      spent += price;
    }
  }
  EXPECT_GE(foodPages, 1) << r.out;
  ASSERT_GE(bought.size(), 1u) << r.out;
  EXPECT_EQ(flipped, 1) << r.out;
  // A hint on every third level, each the first move of a shortest solution.
  int hints = 0;
  for (const std::string& l : Lines(r.out))
    if (l.rfind("hint: level ", 0) == 0) {
      ++hints;
      EXPECT_TRUE(l.ends_with(", the solver's own move") || l.ends_with(", another first move as short")) << l;
    }
  EXPECT_GE(hints, 5) << r.out;

  ff::Prefs prefs;
  ASSERT_TRUE(prefs.Open((dir.path / "prefs.db").string()));
  EXPECT_EQ(prefs.GetString("isOpenSound"), "False");
  // With both brackets turned into commas each number has a comma on either side, so looking for
  // ",1," cannot be fooled by 12 or 21.
  std::string owned = prefs.GetString("userUnlockFoodList");  // "[0,1,...]" as ",0,1,...,"
  std::replace(owned.begin(), owned.end(), '[', ',');
  std::replace(owned.begin(), owned.end(), ']', ',');
  for (int food : bought) EXPECT_NE(owned.find("," + std::to_string(food) + ","), std::string::npos) << food << " in " << owned;
  EXPECT_EQ(prefs.GetInt("userUnlockFoodTimeInFoodPage", -1), static_cast<int>(bought.size()));
  // Income, purchases and coin hints together must explain the whole balance; a purchase charged
  // twice would leave it short.
  EXPECT_EQ(prefs.GetInt("userMoneyCount", -1), paid - spent - HintCoins(r.out)) << "each purchase is paid once";
}

// Past the catalogue's last level the game goes on through generated levels, numbered on,
// with key levels, rewards and analytics as for any level.
TEST(Autoplay, FromTheLastCatalogueLevelTwentyGeneratedLevelsArePlayed) {
  TempDir dir("autoplay-endless");
  {
    // The inner scope closes the database before the game opens the same file. With 160 levels
    // passed, the run starts at 161.
    ff::Prefs prefs;
    ASSERT_TRUE(prefs.Open((dir.path / "prefs.db").string()));
    prefs.SetInt("userPassLevel", 160);
  }
  const GameRun r = Game("--headless --autoplay --levels 20 --seed 9 --profile '" + dir.path.string() + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  // The number the next level line must carry. Wins and skips both move it on, so a gap or a
  // repeat fails at the line where it happens.
  int32_t next = 161;
  int won = 0, chestRooms = 0, offers = 0;
  for (const std::string& l : Lines(r.out)) {
    chestRooms += l == "screen: key chest room";
    offers += l == "screen: food offer";
    int32_t number = 0, moves = 0;
    if (std::sscanf(l.c_str(), "level %d: %d moves", &number, &moves) == 2) {
      EXPECT_EQ(number, next++) << l;
      EXPECT_TRUE(moves >= 12 && moves <= 14) << l;
      ++won;
    } else if (std::sscanf(l.c_str(), "level %d: skipped", &number) == 1) {
      EXPECT_EQ(number, next++) << l;
    }
  }
  // Skipped levels do not count towards the twenty, so the run may reach numbers beyond 180.
  EXPECT_EQ(won, 20) << r.out;
  EXPECT_GE(chestRooms, 1) << "keys are still hidden on every third level";
  EXPECT_GE(offers, 1) << "the food-reward schedule still fills";

  ff::Prefs prefs;
  ASSERT_TRUE(prefs.Open((dir.path / "prefs.db").string()));
  // next is one past the last level finished. With no skips that is 181, and the stored value is
  // 180.
  EXPECT_EQ(prefs.GetInt("userPassLevel", 0), next - 1);
  std::vector<AnalyticsLogReader::Event> events;
  std::vector<AnalyticsLogReader::UserProperty> properties;
  std::string error;
  ASSERT_TRUE(AnalyticsLogReader::Read((dir.path / "analytics.db").string(), events, properties, error)) << error;
  int32_t stage = 161;
  for (const auto& e : events)
    if (e.name == "game_start") {
      const AnalyticsParameter* p = e.Find("stage");
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->text, std::to_string(stage++));
    }
  // Starts are logged from 161 without gaps, including one for the level that is never finished.
  // With no skips the stages run from 161 to 181, stage ends at 182 and next at 181.
  EXPECT_EQ(stage, next + 1) << "the run ends once the level after the last won one has started";
}

// Two separate profiles, because a second run on the first one's profile would carry on from level
// 5. The whole printed output is compared, not just the results.
TEST(Autoplay, TheSameSeedPlaysTheSameGame) {
  TempDir a("autoplay-a"), b("autoplay-b");
  const GameRun ra = Game("--headless --autoplay --levels 4 --seed 9 --profile '" + a.path.string() + "'");
  const GameRun rb = Game("--headless --autoplay --levels 4 --seed 9 --profile '" + b.path.string() + "'");
  ASSERT_EQ(ra.status, 0);
  EXPECT_EQ(ra.out, rb.out);
}

}  // namespace
