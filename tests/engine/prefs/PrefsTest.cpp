#include <gtest/gtest.h>

#include <sqlite3.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/Log.h"
#include "prefs/Prefs.h"
#include "support/RawSql.h"

namespace ff {
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ff-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    db_ = (dir_ / "prefs.db").string();
    Log::SetCapture(&log_);
  }
  void TearDown() override {
    Log::SetCapture(nullptr);
    fs::remove_all(dir_);
  }
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().starts_with("prefs.db.corrupt-")) out.push_back(e.path());
    return out;
  }
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  fs::path dir_;
  std::string db_;
  std::string log_;
};

TEST_F(PrefsTest, ValuesRoundTripThroughReopenExactly) {
  const std::vector<std::pair<std::string, int>> ints = {
      {"zero", 0}, {"neg", -1}, {"max", INT_MAX}, {"min", INT_MIN}, {"it's \"quoted\"", 7}};
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"empty", ""},
      {"list", "[0,1,2,3,4]"},
      {"sql", "'); DROP TABLE prefs; --"},
      {"utf8", "Brötchen 🍔"},
      {std::string("nul\0key", 7), std::string("a\0b", 3)},
  };
  {
    Prefs p;
    ASSERT_TRUE(p.Open(db_));
    for (const auto& [k, v] : ints) p.SetInt(k, v);
    for (const auto& [k, v] : texts) p.SetString(k, v);
  }
  Prefs p;
  ASSERT_TRUE(p.Open(db_));
  for (const auto& [k, v] : ints) EXPECT_EQ(p.GetInt(k, 99), v) << k;
  for (const auto& [k, v] : texts) EXPECT_EQ(p.GetString(k, "def"), v) << k;
  EXPECT_TRUE(p.HasKey("sql"));  // the table survived the text that looks like SQL
  EXPECT_TRUE(log_.empty()) << log_;
}

TEST_F(PrefsTest, EachKeyKeepsItsKind) {
  Prefs p;
  ASSERT_TRUE(p.Open(db_));
  p.SetInt("coins", 30);
  p.SetString("flag", "True");
  EXPECT_EQ(p.GetString("coins", "none"), "none");
  EXPECT_EQ(p.GetInt("flag", -5), -5);
  EXPECT_TRUE(p.HasKey("coins"));
  EXPECT_TRUE(p.HasKey("flag"));

  // A write of the other kind replaces the value and its kind.
  p.SetString("coins", "thirty");
  EXPECT_EQ(p.GetInt("coins", -1), -1);
  EXPECT_EQ(p.GetString("coins"), "thirty");
}

// What another program may have left (a restore, a hand edit, a sync tool): a read takes a
// value that means the same as its own kind; anything else gives the default with one line,
// and stays in the file until the key's next change, which first keeps it aside exactly.
TEST_F(PrefsTest, AReadTakesWhatMeansTheSameAndTheNextChangeKeepsTheRestAside) {
  auto sql = [&](const std::string& statement) { return RawSql(db_, statement); };
  struct Row {
    const char* stored;  // an SQL literal
    std::optional<int> asInt;
    std::optional<std::string> asText;
  };
  const Row rows[] = {
      {"9", 9, {}},
      {"'9'", 9, "9"},
      {"' -12\n'", -12, " -12\n"},
      {"'+7'", 7, "+7"},
      {"'0009'", 9, "0009"},
      {"9.0", 9, {}},
      {"-3e2", -300, {}},
      {"9.5", {}, {}},
      {"'9.0'", {}, "9.0"},
      {"'9 coins'", {}, "9 coins"},
      {"'+-9'", {}, "+-9"},
      {"''", {}, ""},
      {"'2147483648'", {}, "2147483648"},
      {"-2147483649", {}, {}},
      {"X'39'", {}, {}},
      {"X''", {}, {}},
  };
  for (const Row& r : rows) {
    for (const bool readInt : {true, false}) {
      SCOPED_TRACE(std::string(r.stored) + (readInt ? " read as an integer" : " read as a text"));
      fs::remove(db_);
      { Prefs().Open(db_); }
      sql(std::string("INSERT INTO prefs VALUES ('userPassLevel', ") + r.stored + ")");
      const std::string quoted = sql(std::string("SELECT quote(") + r.stored + ")");
      log_.clear();
      Prefs p;
      ASSERT_TRUE(p.Open(db_));
      const bool usable = readInt ? r.asInt.has_value() : r.asText.has_value();
      if (readInt) {
        EXPECT_EQ(p.GetInt("userPassLevel", -1), r.asInt.value_or(-1));
        EXPECT_EQ(p.GetInt("userPassLevel", -1), r.asInt.value_or(-1));
      } else {
        EXPECT_EQ(p.GetString("userPassLevel", "def"), r.asText.value_or("def"));
        EXPECT_EQ(p.GetString("userPassLevel", "def"), r.asText.value_or("def"));
      }
      EXPECT_TRUE(p.HasKey("userPassLevel"));
      EXPECT_EQ(std::count(log_.begin(), log_.end(), '\n'), usable ? 0 : 1) << log_;
      if (!usable) {
        EXPECT_NE(log_.find("kept as \"userPassLevel.bak\""), std::string::npos) << log_;
      }
      EXPECT_EQ(sql("SELECT quote(value) FROM prefs WHERE key = 'userPassLevel'"), quoted) << "read, not written";
      p.SetInt("userPassLevel", 10);
      EXPECT_EQ(sql("SELECT quote(value) FROM prefs WHERE key = 'userPassLevel'"), "10");
      EXPECT_EQ(sql("SELECT quote(value) FROM prefs WHERE key = 'userPassLevel.bak'"), usable ? "" : quoted);
    }
  }

  // No value is not a value to keep: a NULL reads as absent, silently, and is written over.
  fs::remove(db_);
  { Prefs().Open(db_); }
  sql("INSERT INTO prefs VALUES ('userMoneyCount', NULL)");
  log_.clear();
  {
    Prefs p;
    ASSERT_TRUE(p.Open(db_));
    EXPECT_EQ(p.GetInt("userMoneyCount", 0), 0);
    EXPECT_EQ(p.GetString("userMoneyCount", "none"), "none");
    EXPECT_FALSE(p.HasKey("userMoneyCount"));
    p.SetInt("userMoneyCount", 36);
  }
  EXPECT_TRUE(log_.empty()) << log_;
  EXPECT_EQ(sql("SELECT count(*) FROM prefs WHERE key LIKE '%.bak%'"), "0");

  // A name already taken is not written over; and while changes are held (the file locked),
  // what was found is held with them, exactly, and reaches the file with them.
  sql("INSERT OR REPLACE INTO prefs VALUES ('userMoneyCount', X'00ff');"
      "INSERT OR REPLACE INTO prefs VALUES ('userMoneyCount.bak', 'older')");
  log_.clear();
  Prefs p;
  ASSERT_TRUE(p.Open(db_));
  EXPECT_EQ(p.GetInt("userMoneyCount", 0), 0);
  EXPECT_NE(log_.find("holds 2 bytes of binary data, not an integer; using 0"), std::string::npos) << log_;
  EXPECT_NE(log_.find("kept as \"userMoneyCount.bak-2\""), std::string::npos) << log_;
  sqlite3* locker = nullptr;
  ASSERT_EQ(sqlite3_open(db_.c_str(), &locker), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  p.SetInt("userMoneyCount", 36);
  EXPECT_TRUE(p.HasUnsavedChanges());
  sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(locker);
  p.RetryHeldChanges();
  EXPECT_FALSE(p.HasUnsavedChanges());
  EXPECT_EQ(sql("SELECT quote(value) FROM prefs WHERE key = 'userMoneyCount'"), "36");
  EXPECT_EQ(sql("SELECT quote(value) FROM prefs WHERE key = 'userMoneyCount.bak'"), "'older'");
  EXPECT_EQ(sql("SELECT quote(value) FROM prefs WHERE key = 'userMoneyCount.bak-2'"), "X'00FF'");
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllAreDurable) {
  {
    Prefs p;
    ASSERT_TRUE(p.Open(db_));
    p.SetInt("a", 1);
    p.SetInt("b", 2);
    p.SetString("c", "x");
    p.DeleteKey("a");
    p.DeleteKey("never-there");
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_EQ(p.GetInt("a", 9), 9);
  }
  Prefs p;
  ASSERT_TRUE(p.Open(db_));
  EXPECT_FALSE(p.HasKey("a"));
  EXPECT_EQ(p.GetInt("b"), 2);
  p.DeleteAll();
  p.Open(db_);
  EXPECT_FALSE(p.HasKey("b"));
  EXPECT_FALSE(p.HasKey("c"));
  p.SetInt("b", 3);  // the store is still usable after clearing it
  p.Save();
  EXPECT_EQ(p.GetInt("b"), 3);
}

TEST_F(PrefsTest, OpenCreatesMissingFolders) {
  const std::string nested = (dir_ / "a" / "b" / "prefs.db").string();
  Prefs p;
  ASSERT_TRUE(p.Open(nested));
  p.SetInt("k", 1);
  EXPECT_TRUE(fs::is_regular_file(nested));
  EXPECT_EQ(p.Path(), nested);
}

// The child writes, tells the parent, then keeps writing until it is killed mid-stream.
TEST_F(PrefsTest, CommittedWriteSurvivesSigkill) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    Log::SetCapture(nullptr);
    Prefs p;
    if (!p.Open(db_)) _exit(2);
    p.SetInt("userMoneyCount", 4242);
    p.SetString("userUnlockFoodList", "[0,1,2,3,4,7]");
    if (write(fds[1], "w", 1) != 1) _exit(3);
    for (int i = 0;; ++i) p.SetInt("counter", i);
  }
  close(fds[1]);
  char c = 0;
  ASSERT_EQ(read(fds[0], &c, 1), 1);
  close(fds[0]);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

  Prefs p;
  ASSERT_TRUE(p.Open(db_));
  EXPECT_EQ(p.GetInt("userMoneyCount"), 4242);
  EXPECT_EQ(p.GetString("userUnlockFoodList"), "[0,1,2,3,4,7]");
  EXPECT_GE(p.GetInt("counter", -1), 0);
  EXPECT_TRUE(AsideFiles().empty()) << "a kill must not leave a damaged store";
}

// A batch is seen at once by its own store, by another connection only once it ends, and
// nested batches commit at the outermost end.
TEST_F(PrefsTest, ABatchReachesTheFileWhole) {
  Prefs p, other;
  ASSERT_TRUE(p.Open(db_));
  ASSERT_TRUE(other.Open(db_));
  p.SetInt("userMoneyCount", 300);
  {
    Prefs::Batch outer(p);
    p.SetInt("userMoneyCount", 150);
    {
      Prefs::Batch inner(p);
      p.SetString("userUnlockFoodList", "[0,1,2,3,4,7]");
      p.DeleteKey("gone");
    }
    EXPECT_EQ(p.GetInt("userMoneyCount"), 150);
    EXPECT_EQ(p.GetString("userUnlockFoodList"), "[0,1,2,3,4,7]");
    EXPECT_EQ(other.GetInt("userMoneyCount"), 300);
    EXPECT_FALSE(other.HasKey("userUnlockFoodList"));
  }
  EXPECT_EQ(other.GetInt("userMoneyCount"), 150);
  EXPECT_EQ(other.GetString("userUnlockFoodList"), "[0,1,2,3,4,7]");
  p.SetInt("after", 1);  // back to one transaction a change
  EXPECT_EQ(other.GetInt("after"), 1);
}

// Killed inside a batch, the child leaves none of it; killed after, all of it.
TEST_F(PrefsTest, AKillInsideABatchLeavesNoneOfItAndAfterItAll) {
  for (const bool ended : {false, true}) {
    SCOPED_TRACE(ended ? "after the batch" : "inside the batch");
    fs::remove(db_);
    fs::remove(db_ + "-wal");
    fs::remove(db_ + "-shm");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Log::SetCapture(nullptr);
      Prefs p;
      if (!p.Open(db_)) _exit(2);
      p.SetInt("userMoneyCount", 300);
      p.BeginBatch();
      p.SetInt("userMoneyCount", 150);
      p.SetString("userUnlockFoodList", "[0,1,2,3,4,7]");
      if (ended) p.EndBatch();
      raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    Prefs p;
    ASSERT_TRUE(p.Open(db_));
    EXPECT_EQ(p.GetInt("userMoneyCount"), ended ? 150 : 300);
    EXPECT_EQ(p.HasKey("userUnlockFoodList"), ended);
  }
}

// Each case leaves a bad store at the path; opening must move it aside, log one warning
// line and give a fresh store that persists.
TEST_F(PrefsTest, UnusableFileIsMovedAsideAndAFreshStoreUsed) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;
  };
  const std::vector<Case> cases = {
      {"random bytes",
       [](const std::string& path) {
         std::string junk(8192, '\0');
         for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919 + 13) % 251);
         WriteBytes(path, junk);
         WriteBytes(path + "-wal", junk.substr(0, 1000));
       }},
      {"truncated",
       [](const std::string& path) {
         {
           Prefs p;
           ASSERT_TRUE(p.Open(path));
           for (int i = 0; i < 400; ++i) p.SetString("key" + std::to_string(i), std::string(200, 'v'));
         }
         const auto size = fs::file_size(path);
         ASSERT_GT(size, 16384u);
         fs::resize_file(path, size / 2 + 100);
       }},
      {"directory", [](const std::string& path) { fs::create_directories(fs::path(path) / "inner"); }},
      {"header only", [](const std::string& path) { WriteBytes(path, std::string("SQLite format 3\0", 16)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.spoil(db_);
    log_.clear();
    {
      Prefs p;
      EXPECT_TRUE(p.Open(db_));
      EXPECT_FALSE(p.HasKey("key0"));
      p.SetInt("fresh", 5);
    }
    EXPECT_EQ(std::count(log_.begin(), log_.end(), '\n'), 1) << log_;
    EXPECT_NE(log_.find("moved it to"), std::string::npos) << log_;
    EXPECT_NE(log_.find("with the 0 values that still read back"), std::string::npos) << log_;
    EXPECT_EQ(AsideFiles().size(), 1u);
    Prefs p;
    ASSERT_TRUE(p.Open(db_));
    EXPECT_EQ(p.GetInt("fresh"), 5);
    EXPECT_EQ(AsideFiles().size(), 1u) << "the fresh store must open cleanly";
  }
}

// A damaged page in the middle of the table: the rows on either side of it still read back,
// and the fresh store starts with them.
TEST_F(PrefsTest, DamagedFileKeepsEveryRowThatStillReadsBack) {
  const int kKeys = 400;
  auto value = [](int i) { return "value " + std::to_string(i) + std::string(150, 'v'); };
  {
    Prefs p;
    ASSERT_TRUE(p.Open(db_));
    for (int i = 0; i < kKeys; ++i) p.SetString(fmt::format("key{:03}", i), value(i));
    p.SetInt("userMoneyCount", 4242);
  }
  const auto pages = fs::file_size(db_) / 4096;
  ASSERT_GT(pages, 8u);
  {
    std::fstream f(db_, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(pages / 2 * 4096));
    const std::string junk(4096, '\xa5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  Prefs p;
  EXPECT_TRUE(p.Open(db_));
  EXPECT_EQ(std::count(log_.begin(), log_.end(), '\n'), 1) << log_;
  EXPECT_EQ(AsideFiles().size(), 1u);
  int kept = 0;
  for (int i = 0; i < kKeys; ++i) {
    const std::string v = p.GetString(fmt::format("key{:03}", i), "");
    if (v.empty()) continue;
    EXPECT_EQ(v, value(i));
    ++kept;
  }
  kept += p.GetInt("userMoneyCount") == 4242;
  EXPECT_GT(kept, kKeys / 2) << log_;
  EXPECT_LT(kept, kKeys + 1);
  EXPECT_NE(log_.find(fmt::format("with the {} values that still read back", kept)), std::string::npos) << log_;
}

// A healthy store that cannot be written for a while (a full disk, read-only file or folder,
// a lock held by another writer) is never moved aside: every value stays readable, changes
// are held, one line says so, and the first change after the cause is gone writes them all.
// Each case runs in a child process: the disk is filled with a file-size limit (real
// SQLITE_FULL from a partial write, on any machine), and permissions are tested as an
// unprivileged user, since root ignores them.
TEST_F(PrefsTest, AHealthyStoreThatCannotBeWrittenKeepsEveryValueAndSavesLater) {
  struct Case {
    const char* name;
    bool permissions;  // needs a user that permissions apply to
    bool afterOpen;    // the trouble starts mid-run
    const char* cause; // in the line that says what is wrong
    std::function<void(const std::string& dir, const std::string& db)> spoil, mend;
  };
  static sqlite3* locker = nullptr;
  // A full disk: a 64 KB file system filled up where one can be mounted (root), giving
  // SQLite's own "full"; else a file-size limit, which gives it as an I/O error.
  bool onTmpfs = false;
  auto fill = [&](const std::string& dir, const std::string&) {
    if (onTmpfs) {
      std::ofstream f(dir + "/fill", std::ios::binary);
      const std::string block(1024, '\0');
      while (f.write(block.data(), static_cast<std::streamsize>(block.size()))) f.flush();
    } else {
      rlimit r{};
      getrlimit(RLIMIT_FSIZE, &r);
      r.rlim_cur = 100;
      setrlimit(RLIMIT_FSIZE, &r);
    }
  };
  auto unfill = [&](const std::string& dir, const std::string&) {
    if (onTmpfs) {
      fs::remove(dir + "/fill");
    } else {
      rlimit r{};
      getrlimit(RLIMIT_FSIZE, &r);
      r.rlim_cur = RLIM_INFINITY;
      setrlimit(RLIMIT_FSIZE, &r);
    }
  };
  const std::vector<Case> cases = {
      // At start a full disk stops the shared-memory index from growing: an I/O error.
      {"disk full at start", false, false, "disk I/O error", fill, unfill},
      {"disk full mid-run", false, true, "", fill, unfill},
      {"read-only file", true, false, "read-only", [](auto&, auto& db) { chmod(db.c_str(), 0444); },
       [](auto&, auto& db) { chmod(db.c_str(), 0644); }},
      {"read-only folder", true, false, "", [](auto& dir, auto&) { chmod(dir.c_str(), 0555); },
       [](auto& dir, auto&) { chmod(dir.c_str(), 0755); }},
      {"locked by another writer", false, true, "database is locked",
       [](auto&, auto& db) {
         sqlite3_open(db.c_str(), &locker);
         sqlite3_exec(locker, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES ('other', 1)", nullptr, nullptr,
                      nullptr);
       },
       [](auto&, auto&) {
         sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
         sqlite3_close(locker);
       }},
  };
  const std::vector<std::pair<std::string, std::string>> stored = {
      {"userUnlockFoodList", "[0,1,2,3,4,9]"}, {"userOpenedSurpriseGiftBox", "True"}, {"isOpenSound", "False"}};
  const std::vector<std::pair<std::string, int>> counts = {{"userMoneyCount", 4242}, {"userPassLevel", 17}, {"variant_name", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Made elsewhere and copied in, as a profile that was fine until the disk filled up.
    const std::string seed = dir_.string() + "-seed.db";
    {
      Prefs p;
      ASSERT_TRUE(p.Open(seed));
      for (const auto& [k, v] : stored) p.SetString(k, v);
      for (const auto& [k, v] : counts) p.SetInt(k, v);
    }
    const bool fullDisk = std::string(c.name).starts_with("disk full");
    // Room for the log and its index once the disk is freed.
    onTmpfs = fullDisk && mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=128k") == 0;
    fs::copy_file(seed, db_);
    fs::remove(seed);
    const std::string cause = fullDisk && !c.afterOpen ? c.cause
                              : fullDisk ? (onTmpfs ? "database or disk is full" : "disk I/O error")
                                         : c.cause;
    const bool asRoot = geteuid() == 0;
    if (c.permissions && asRoot) {
      ASSERT_EQ(chown(dir_.c_str(), 65534, 65534), 0);
      ASSERT_EQ(chown(db_.c_str(), 65534, 65534), 0);
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
      if (c.permissions && asRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
      std::string log;
      Log::SetCapture(&log);
      Prefs p;
      if (!c.afterOpen) c.spoil(dir_.string(), db_);
      const bool opened = p.Open(db_);
      if (c.afterOpen) c.spoil(dir_.string(), db_);
      {
        // Mid-run the changes are one batch, whose commit is what fails: it is held whole.
        std::optional<Prefs::Batch> batch;
        if (c.afterOpen) batch.emplace(p);
        p.SetInt("userMoneyCount", 5000);  // a change made while the file takes none
        p.SetString("userUnlockFoodList", "[0,1,2,3,4,9,12]");
        p.DeleteKey("isOpenSound");
      }
      EXPECT_EQ(opened, c.afterOpen);
      EXPECT_TRUE(p.HasUnsavedChanges());
      EXPECT_EQ(p.GetInt("userMoneyCount"), 5000);
      EXPECT_EQ(p.GetInt("userPassLevel"), 17);
      EXPECT_EQ(p.GetString("userOpenedSurpriseGiftBox"), "True");
      EXPECT_FALSE(p.HasKey("isOpenSound"));
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
      EXPECT_NE(log.find("progress is not being saved"), std::string::npos) << log;
      EXPECT_NE(log.find(cause), std::string::npos) << log;
      c.mend(dir_.string(), db_);
      p.SetInt("userKeyCount", 2);
      EXPECT_FALSE(p.HasUnsavedChanges());
      EXPECT_NE(log.find("can be written again; saved the 4 changes"), std::string::npos) << log;
      Log::SetCapture(nullptr);
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
      std::printf("skipped %s: cannot switch to an unprivileged user\n", c.name);
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's failures above";
    EXPECT_TRUE(AsideFiles().empty());
    Prefs p;
    ASSERT_TRUE(p.Open(db_));
    EXPECT_EQ(p.GetInt("userMoneyCount"), 5000);
    EXPECT_EQ(p.GetInt("userPassLevel"), 17);
    EXPECT_EQ(p.GetInt("variant_name"), 1);
    EXPECT_EQ(p.GetInt("userKeyCount"), 2);
    EXPECT_EQ(p.GetString("userUnlockFoodList"), "[0,1,2,3,4,9,12]");
    EXPECT_EQ(p.GetString("userOpenedSurpriseGiftBox"), "True");
    EXPECT_FALSE(p.HasKey("isOpenSound"));
    EXPECT_FALSE(p.HasKey("other"));
    p.Close();
    if (onTmpfs) umount(dir_.c_str());
  }
}

// A lock held by another program costs no waiting: a write, or a batch, that cannot have
// it at once is held (here while the other program still holds it, for a second more),
// and the next try after the lock is gone writes it.
TEST_F(PrefsTest, AWriteThatCannotHaveTheLockAtOnceIsHeldNotWaitedFor) {
  Prefs p;
  ASSERT_TRUE(p.Open(db_));
  p.SetInt("userPassLevel", 8);
  sqlite3* locker = nullptr;
  ASSERT_EQ(sqlite3_open(db_.c_str(), &locker), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread release([locker] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
  });
  p.SetInt("userPassLevel", 9);
  const bool heldAtOnce = p.HasUnsavedChanges();
  {
    Prefs::Batch batch(p);
    p.SetInt("userMoneyCount", 36);
    p.SetString("userUnlockFoodList", "[0,1,2,3,4,5]");
  }
  const bool batchHeld = p.HasUnsavedChanges();
  release.join();
  EXPECT_TRUE(heldAtOnce) << "the write waited for the lock";
  EXPECT_TRUE(batchHeld);
  EXPECT_EQ(p.GetInt("userPassLevel"), 9);
  p.RetryHeldChanges();
  EXPECT_FALSE(p.HasUnsavedChanges());
  sqlite3_close(locker);
  Prefs other;
  ASSERT_TRUE(other.Open(db_));
  EXPECT_EQ(other.GetInt("userPassLevel"), 9);
  EXPECT_EQ(other.GetInt("userMoneyCount"), 36);
  EXPECT_EQ(other.GetString("userUnlockFoodList"), "[0,1,2,3,4,5]");
  EXPECT_NE(log_.find("database is locked"), std::string::npos) << log_;
  EXPECT_NE(log_.find("can be written again; saved the 3 changes"), std::string::npos) << log_;
}

// A store whose file cannot be read at all is never written: what it holds was never seen,
// and the game's defaults must not go over it.
TEST_F(PrefsTest, AnUnreadableFileIsLeftAsItIs) {
  {
    Prefs p;
    ASSERT_TRUE(p.Open(db_));
    p.SetInt("userMoneyCount", 4242);
  }
  const bool asRoot = geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(chown(dir_.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(db_.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(chmod(db_.c_str(), 0), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (asRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    std::string log;
    Log::SetCapture(&log);
    Prefs p;
    EXPECT_FALSE(p.Open(db_));
    EXPECT_EQ(p.GetInt("userMoneyCount", -1), -1);
    p.SetInt("userMoneyCount", 30);
    EXPECT_EQ(p.GetInt("userMoneyCount"), 30);
    chmod(db_.c_str(), 0644);
    p.SetInt("userMoneyCount", 60);
    p.Close();
    EXPECT_NE(log.find("cannot read"), std::string::npos) << log;
    EXPECT_NE(log.find("progress is not saved this run"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    Log::SetCapture(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot switch to an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  chmod(db_.c_str(), 0644);
  Prefs p;
  ASSERT_TRUE(p.Open(db_));
  EXPECT_EQ(p.GetInt("userMoneyCount"), 4242);
  EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(PrefsTest, EmptyFileIsAFreshStoreNotDamage) {
  WriteBytes(db_, "");
  Prefs p;
  ASSERT_TRUE(p.Open(db_));
  p.SetInt("k", 1);
  EXPECT_EQ(p.GetInt("k"), 1);
  EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(PrefsTest, PathThatCannotBeCreatedFallsBackToMemory) {
  WriteBytes((dir_ / "plain").string(), "not a folder");
  const std::string path = (dir_ / "plain" / "prefs.db").string();
  Prefs p;
  EXPECT_FALSE(p.Open(path));
  EXPECT_TRUE(p.IsOpen());
  p.SetInt("k", 3);
  EXPECT_EQ(p.GetInt("k"), 3);
  EXPECT_NE(log_.find("progress is not being saved"), std::string::npos) << log_;
  EXPECT_EQ(fs::file_size(dir_ / "plain"), 12u) << "the file in the way is left alone";
}

TEST_F(PrefsTest, UnopenedStoreWorksInMemoryAndWritesNoFile) {
  Prefs p;
  p.SetString("k", "v");
  EXPECT_EQ(p.GetString("k"), "v");
  EXPECT_TRUE(p.Path().empty());
  EXPECT_EQ(std::count(log_.begin(), log_.end(), '\n'), 1) << log_;
}

TEST_F(PrefsTest, ConcurrentWritersLoseNothing) {
  Prefs p;
  ASSERT_TRUE(p.Open(db_));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&p, t] {
      for (int i = 0; i < 25; ++i) {
        p.SetInt("t" + std::to_string(t) + "_" + std::to_string(i), i);
        p.GetString("t0_0");
      }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 25; ++i) EXPECT_EQ(p.GetInt("t" + std::to_string(t) + "_" + std::to_string(i), -1), i);
}

// SQLite ignores a pragma it does not know, so one built without these would drop the
// stores' durability and their check without a word; each answers with its setting.
// (wal_autocheckpoint and wal_checkpoint go with WAL, which the page's SQLite is built without.)
TEST_F(PrefsTest, TheSqliteBelowKnowsEveryPragmaTheStoresSet) {
  for (const char* pragma : {"journal_mode", "synchronous", "journal_size_limit", "locking_mode", "quick_check"})
    EXPECT_NE(RawSql(db_, std::string("PRAGMA ") + pragma), "") << pragma;
}

TEST_F(PrefsTest, DefaultStoreOpensPrefsDbInTheProfileFolder) {
  const fs::path profile = dir_ / "profile";
  ASSERT_TRUE(Prefs::OpenDefault(profile.string(), "flipfeast"));
  Prefs::Default().SetString("variant_name", "b");
  EXPECT_EQ(Prefs::Default().Path(), (profile / "prefs.db").string());
  Prefs::Default().Close();
  Prefs check;
  ASSERT_TRUE(check.Open((profile / "prefs.db").string()));
  EXPECT_EQ(check.GetString("variant_name"), "b");
}

TEST(PrefsProfileDir, FollowsXdgDataHomeThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  struct Row {
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* expected;
  };
  const Row rows[] = {
      {"/data/x", "/home/u", "/data/x/flipfeast"},
      {nullptr, "/home/u", "/home/u/.local/share/flipfeast"},
      {"relative/dir", "/home/u", "/home/u/.local/share/flipfeast"},  // relative XDG paths are ignored
      {"", "/home/u", "/home/u/.local/share/flipfeast"},
  };
  for (const Row& r : rows) {
    if (r.xdg)
      setenv("XDG_DATA_HOME", r.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    setenv("HOME", r.home, 1);
    EXPECT_EQ(Prefs::DefaultProfileDir("flipfeast"), r.expected) << (r.xdg ? r.xdg : "(unset)");
  }
  if (oldXdg)
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace ff
