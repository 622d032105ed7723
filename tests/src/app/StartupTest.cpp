#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <vector>
#include <string>

#include "platform/SingleInstance.h"
#include "prefs/Prefs.h"
#include "support/RawSql.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct GameRun {
  int status = -1;
  std::string output;  // standard error
};

// Runs the game binary headless with its own data and profile folders (`extra`: more
// arguments, e.g. without --headless's effect on a second copy; `env`: a prefix of the
// command, "env NAME=VALUE ").
GameRun Game(const fs::path& data, const fs::path& profile, int frames, const std::string& extra = "--headless",
             const std::string& env = "") {
  const std::string cmd = env + std::string(FF_BINARY_DIR) + "/flipfeast " + extra + " --frames " + std::to_string(frames) +
                          " --data '" + data.string() + "' --profile '" + profile.string() + "' 2>&1 >/dev/null";
  GameRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf;
  while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
  const int raw = ::pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

struct Folders {
  TempDir temp{std::string("startup-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  fs::path root = temp.path;
  // The shipped ad configuration comes along: its problems are not these tests' subject.
  Folders() {
    fs::create_directories(root / "data/GameData");
    fs::create_directories(root / "data/Json/cfg");
    fs::copy_file(fs::path(FF_SOURCE_DIR) / "data/Json/cfg/AdCfg.json", root / "data/Json/cfg/AdCfg.json");
    fs::copy(fs::path(FF_SOURCE_DIR) / "data/Lang", root / "data/Lang");
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root / "data/GameData" / name) << text;
  }
};

const char* kLevels = R"([{"lvId":0,"arrange2DList":[[-1,1,0,-1],[-1,0,1,-1]]}])";
const char* kFoods = R"(["Bread","Tomato","Cheese","Lettuce","Ham"])";

TEST(Startup, AGoodCatalogueReachesTheGameSceneAndLeavesBothStoresInTheProfile) {
  Folders f;
  f.Write("Level.json", kLevels);
  f.Write("Food.json", kFoods);
  const GameRun r = Game(f.root / "data", f.root / "profile", 120);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("scene GAME active"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(f.root / "profile/prefs.db"));
  EXPECT_TRUE(fs::exists(f.root / "profile/analytics.db"));
}

// With no stored choice the game speaks the system's language (a language we lack is
// English); the player's stored choice wins over it, and --lang over both.
TEST(Startup, TheLanguageIsTheSystemsUntilThePlayerChoosesOne) {
  struct Case {
    const char* env;
    const char* stored;  // null: none
    const char* extra;
    const char* language;
  };
  const Case cases[] = {
      {"LANG=fr_FR.UTF-8", nullptr, "", "fr"},
      {"LANG=pt_BR.UTF-8 LC_MESSAGES=pl_PL.UTF-8", nullptr, "", "pl"},
      {"LANG=ja_JP.UTF-8", nullptr, "", "en"},
      {"LANG=fr_FR.UTF-8", "de", "", "de"},
      {"LANG=fr_FR.UTF-8", "de", " --lang it", "it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.env) + " " + (c.stored ? c.stored : "-") + c.extra);
    Folders f;
    f.Write("Level.json", kLevels);
    f.Write("Food.json", kFoods);
    fs::create_directories(f.root / "profile");
    if (c.stored) {
      ff::Prefs p;
      ASSERT_TRUE(p.Open((f.root / "profile/prefs.db").string()));
      p.SetString("language", c.stored);
    }
    const GameRun r = Game(f.root / "data", f.root / "profile", 30, std::string("--headless") + c.extra,
                           std::string("env -u LC_ALL -u LC_MESSAGES ") + c.env + " ");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(RawSql((f.root / "profile/analytics.db").string(),
                     "SELECT value FROM user_properties WHERE name = 'language'"),
              c.language);
  }
}

TEST(Startup, ABrokenCatalogueStopsWithOneLineNamingTheFileAndAFailingStatus) {
  struct Case {
    const char* levels;  // null: no file
    const char* foods;
    const char* file;
    const char* problem;
  };
  const Case cases[] = {
      {"not json", kFoods, "GameData/Level.json", ""},
      {R"([{"lvId":"x","arrange2DList":[[-1,1,0,-1]]}])", kFoods, "GameData/Level.json", ""},
      {R"([{"lvId":0,"arrange2DList":[[-1,1,0]]}])", kFoods, "GameData/Level.json", ""},
      {nullptr, kFoods, "GameData/Level.json", "missing"},
      {R"([{"lvId":0,"arrange2DList":[[-1,1,0,1e400]]}])", kFoods, "GameData/Level.json", "number overflow"},
      {kLevels, R"(["Bread",-1e400])", "GameData/Food.json", "number overflow"},
      {kLevels, "[]", "GameData/Food.json", "empty"},
      {kLevels, "{", "GameData/Food.json", "not JSON"},
      {kLevels, R"(["Bread",3])", "GameData/Food.json", "entry 1"},
      {kLevels, R"({"foods":["Bread"]})", "GameData/Food.json", "array"},
      {kLevels, nullptr, "GameData/Food.json", "missing"},
  };
  for (const Case& c : cases) {
    Folders f;
    if (c.levels) f.Write("Level.json", c.levels);
    if (c.foods) f.Write("Food.json", c.foods);
    const GameRun r = Game(f.root / "data", f.root / "profile", 300);
    SCOPED_TRACE(std::string(c.levels ? c.levels : "(no level file)") + " / " + (c.foods ? c.foods : "(no food file)"));
    EXPECT_EQ(r.status, 1);
    ASSERT_FALSE(r.output.empty());
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;  // exactly one line
    EXPECT_NE(r.output.find(c.file), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.problem), std::string::npos) << r.output;
  }
}

// A data folder that is not there, or holds no game, is named in one line before any
// file of it is tried.
TEST(Startup, AMissingDataFolderIsNamedInOneLine) {
  Folders f;
  struct Case {
    fs::path data;
    const char* why;
  };
  const Case cases[] = {
      {f.root / "nowhere", "the folder does not exist"},
      {f.root / "data", "GameData/Level.json is missing"},
  };
  for (const Case& c : cases) {
    const GameRun r = Game(c.data, f.root / "profile", 30);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "flipfeast: no game data in " + c.data.string() + " (--data): " + c.why + "\n");
  }
  EXPECT_FALSE(fs::exists(f.root / "profile"));
}

// A screenshot that cannot be written says why, although the game's log is off. (The
// real GL driver keeps a few allocations past its unload: no leak checks for that run.)
TEST(Startup, AScreenshotThatCannotBeWrittenSaysWhy) {
  Folders f;
  f.Write("Level.json", kLevels);
  f.Write("Food.json", kFoods);
  const std::string png = (f.root / "no-such-folder/shot.png").string();
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string kept = asan ? asan : "";
  ::setenv("ASAN_OPTIONS", (kept.empty() ? std::string() : kept + ":").append("detect_leaks=0").c_str(), 1);
  const GameRun r = Game(f.root / "data", f.root / "profile", 20, "--offscreen --screenshot '" + png + "'");
  if (asan) ::setenv("ASAN_OPTIONS", kept.c_str(), 1);
  else ::unsetenv("ASAN_OPTIONS");
  if (r.output.find("no display") != std::string::npos) GTEST_SKIP() << r.output;
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("flipfeast: no screenshot written to " + png + ": cannot write the file: No such file or directory\n"),
            std::string::npos)
      << r.output;
}

// What the player must hear about their own data reaches stderr although the data load
// switches the engine's log off.
TEST(Startup, WarningsAboutThePlayersDataAreShownWhileTheLogIsOff) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& profile)> spoil;
    const char* line;
  };
  const Case cases[] = {
      {"damaged store", [](const fs::path& profile) { std::ofstream(profile / "prefs.db") << std::string(5000, 'x'); },
       "moved it to"},
      {"stored list that does not read back",
       [](const fs::path& profile) {
         ff::Prefs p;
         p.Open((profile / "prefs.db").string());
         p.SetString("userUnlockFoodList", "[0,1,oops");
       },
       "stored userUnlockFoodList is not a list of integers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folders f;
    f.Write("Level.json", kLevels);
    f.Write("Food.json", kFoods);
    fs::create_directories(f.root / "profile");
    c.spoil(f.root / "profile");
    const GameRun r = Game(f.root / "data", f.root / "profile", 60);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
  }
}

// A good profile on a full disk: the game plays, exits 0 and says progress is not being
// saved; once the disk has room again, the next start finds every value. Needs a file
// system of its own, so it runs where one can be mounted.
TEST(Startup, AFullDiskCostsTheProfileNothing) {
  Folders f;
  f.Write("Level.json", kLevels);
  f.Write("Food.json", kFoods);
  const fs::path seed = f.root / "seed.db";
  const std::vector<std::pair<std::string, int>> counts = {
      {"userMoneyCount", 4242}, {"userPassLevel", 17}, {"userKeyCount", 2}, {"variant_name", 1}};
  {
    ff::Prefs p;
    ASSERT_TRUE(p.Open(seed.string()));
    for (const auto& [k, v] : counts) p.SetInt(k, v);
    p.SetString("userUnlockFoodList", "[0,1,2,3,4,9]");
    p.SetString("isOpenSound", "False");
  }
  const fs::path disk = f.root / "disk";
  fs::create_directories(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a small file system here";
  fs::copy_file(seed, disk / "prefs.db");
  {
    std::ofstream fill(disk / "fill", std::ios::binary);
    const std::string block(1024, '\0');
    while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) fill.flush();
  }
  const GameRun full = Game(f.root / "data", disk, 120);
  fs::remove(disk / "fill");
  const GameRun freed = Game(f.root / "data", disk, 60);
  std::map<std::string, int> read;
  std::string foods, sound;
  {
    ff::Prefs p;
    EXPECT_TRUE(p.Open((disk / "prefs.db").string()));
    for (const auto& [k, v] : counts) read[k] = p.GetInt(k, -1);
    foods = p.GetString("userUnlockFoodList");
    sound = p.GetString("isOpenSound");
  }
  umount(disk.c_str());
  EXPECT_EQ(full.status, 0) << full.output;
  EXPECT_NE(full.output.find("progress is not being saved"), std::string::npos) << full.output;
  EXPECT_EQ(freed.status, 0) << freed.output;
  EXPECT_EQ(freed.output.find("progress is not being saved"), std::string::npos) << freed.output;
  for (const auto& [k, v] : counts) EXPECT_EQ(read[k], v) << k;
  EXPECT_EQ(foods, "[0,1,2,3,4,9]");
  EXPECT_EQ(sound, "False");
}

// Stopped by SIGTERM or SIGINT, a headless game ends as a closed window does: through its
// usual exit, which names the changes it could not write (the profile is locked by
// another program here), with status 0.
TEST(Startup, HeadlessEndsOnTerminationSignalsAsTheWindowDoes) {
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    Folders f;
    f.Write("Level.json", kLevels);
    f.Write("Food.json", kFoods);
    const fs::path profile = f.root / "profile";
    {
      ff::Prefs p;
      ASSERT_TRUE(p.Open((profile / "prefs.db").string()));
      p.SetInt("userMoneyCount", 40);
    }
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open((profile / "prefs.db").c_str(), &locker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const std::string binary = std::string(FF_BINARY_DIR) + "/flipfeast";
    const std::string data = (f.root / "data").string(), dir = profile.string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(err[1], 2);
      close(err[0]);
      close(err[1]);
      // Runs until stopped; its first change (the drawn A/B variant) finds the lock.
      execl(binary.c_str(), binary.c_str(), "--headless", "--data", data.c_str(), "--profile", dir.c_str(), nullptr);
      _exit(127);
    }
    close(err[1]);
    std::string output;
    auto readFor = [&](int ms, const char* until) {
      pollfd p{err[0], POLLIN, 0};
      char buf[512];
      while ((!until || output.find(until) == std::string::npos) && poll(&p, 1, ms) > 0) {
        const ssize_t n = read(err[0], buf, sizeof buf);
        if (n <= 0) break;
        output.append(buf, static_cast<size_t>(n));
      }
    };
    readFor(20000, "progress is not being saved");
    kill(pid, sig);
    readFor(20000, nullptr);
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                   << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("changes could not be written to"), std::string::npos) << output;
  }
}

// The profile is held as a running game holds it; a later copy must not open it.
TEST(Startup, ALaterCopyOnTheSameProfileHandsOverOrStops) {
  Folders f;
  f.Write("Level.json", kLevels);
  f.Write("Food.json", kFoods);
  const fs::path profile = f.root / "profile";
  std::string error;
  auto running = ff::SingleInstance::Claim(profile.string(), "instance.lock", error);
  ASSERT_TRUE(running) << error;
  std::vector<std::string> received;
  std::mutex lock;
  ASSERT_TRUE(running->Listen(
      [&](std::string m) {
        std::lock_guard l(lock);
        received.push_back(std::move(m));
      },
      error));

  // Headless: refused in one line, and the store is not touched.
  GameRun r = Game(f.root / "data", profile, 5);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("another copy of the game is using the profile in"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(profile / "prefs.db"));
  // With a window to show, it hands its link to the running copy and ends before
  // opening one (so no display is needed here).
  r = Game(f.root / "data", profile, 5, "'flipfeast://open?utm_campaign=late'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("handed the link to it"), std::string::npos) << r.output;
  // A link the running copy would refuse is refused here, where the caller sees it, and
  // nothing is handed over; so is one too long to hand over.
  for (const std::string& link : {std::string("http://bad/?utm_campaign=bad"),
                                  "flipfeast://open?utm_campaign=" + std::string(3000, 'x')}) {
    r = Game(f.root / "data", profile, 5, "--open '" + link + "'");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(r.output.rfind("flipfeast: deep link refused: ", 0), 0u) << r.output;
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
  }
  EXPECT_NE(r.output.find("longer than 2048 characters"), std::string::npos) << r.output;
  {
    std::lock_guard l(lock);
    EXPECT_EQ(received, std::vector<std::string>{"flipfeast://open?utm_campaign=late"});
  }
  // Once the first copy has ended, the profile is free again.
  running.reset();
  r = Game(f.root / "data", profile, 5);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(profile / "prefs.db"));
}

}  // namespace
