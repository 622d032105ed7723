#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct GameRun {
  int status = -1;
  std::string output;  // standard error
};

// Runs the game binary headless with its own data and profile folders.
GameRun Game(const fs::path& data, const fs::path& profile, int frames) {
  const std::string cmd = std::string(FF_BINARY_DIR) + "/flipfeast --headless --frames " + std::to_string(frames) +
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
  Folders() { fs::create_directories(root / "data/GameData"); }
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

}  // namespace
