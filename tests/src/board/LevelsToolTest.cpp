/*
 * Runs the built command-line programs through the shell and checks their exit status and printed
 * text. The fixture gives a test its own temporary directory; Write puts a catalogue or table
 * there and returns the path, which goes into the argument string for Tool. Tool runs
 * flipfeast-levels and hands back status and output, while the levelgen test opens its own pipe.
 * TearDown deletes the directory with whatever the program wrote into it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(FF_BINARY_DIR) + "/flipfeast-levels";

// exitCode is -1 when popen failed or the program did not exit normally, a value that no real exit
// status (0 to 255) can equal.
struct ToolRun {
  int exitCode;
  std::string output;  // standard output and standard error together
};

ToolRun Tool(const std::string& args) {
  ToolRun r{-1, {}};
  FILE* p = popen((kTool + " " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  // The output is read to its end first, since closing the pipe early could stop a program that is
  // still printing. pclose returns a wait status, which has to be decoded before it can be
  // compared with 0 or 1.
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class LevelsTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here keeps the test body from running, but TearDown still runs, with dir_ empty.
    if (!fs::exists(kTool)) GTEST_SKIP() << kTool << " is not built";
    char tmpl[] = "/tmp/ff-levels-tool-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    // The temporary stream closes at the end of the statement, so the text is complete before a
    // program is started on it. Binary mode keeps line ends as given, and a file of the same name
    // is replaced.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  fs::path dir_;
};

TEST_F(LevelsTool, ChecksTheShippedCatalogueClean) {
  const ToolRun r = Tool("check " + std::string(FF_SOURCE_DIR) + "/data/GameData/Level.json");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The match starts after the number of levels, so the catalogue may grow.
  EXPECT_NE(r.output.find(" solvable, 0 with problems; "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" states/s)"), std::string::npos);
}

TEST_F(LevelsTool, CheckFailsOnABadRecordOrAnUnsolvableLevel) {
  const ToolRun bad = Tool("check " + Write("bad.json", R"([{"lvId":0,"arrange2DList":[[0,0,-1]]}])"));
  EXPECT_EQ(bad.exitCode, 1);
  // The message counts levels and rows from 1, while lvId is printed as stored.
  EXPECT_NE(bad.output.find("level 1 (lvId 0): row 1 has 3 codes, expected 4"), std::string::npos) << bad.output;

  // Covers apart: level 7 so that no tutorial rule is involved.
  std::string levels = "[";
  // Six boards of food, cover, cover, which can be won, then one of cover, food, cover, where the
  // first move leaves a gap between the two stacks. lvId is 0 in all seven, so the 7 in the
  // message comes from the position in the list.
  for (int i = 0; i < 7; ++i)
    levels += std::string(i ? "," : "") + R"({"lvId":0,"arrange2DList":[[)" + (i == 6 ? "0,1,0" : "1,0,0") + ",-1]]}";
  const ToolRun unsolvable = Tool("check " + Write("apart.json", levels + "]"));
  EXPECT_EQ(unsolvable.exitCode, 1);
  EXPECT_NE(unsolvable.output.find("level 7: 1x3, 3 pieces, UNSOLVABLE"), std::string::npos) << unsolvable.output;
}

// A number too large for a double is a bad input like any other, in every subcommand.
TEST_F(LevelsTool, ANumberBeyondADoubleIsOneLineAndExitOneInEverySubcommand) {
  const std::string catalogue = Write("huge.json", R"([{"lvId":0,"arrange2DList":[[0,0,1e400,-1]]}])");
  const std::string table = Write("huge.txt", "1,0,0,1e400,-1\n,-1,-1,-1,-1\n,-1,-1,-1,-1\n,-1,-1,-1,-1\n,-1,-1,-1,-1\n,-1,-1,-1,-1\n");
  const std::pair<std::string, std::string> cases[] = {
      {"check " + catalogue, "number overflow parsing '1e400'"},
      {"solve " + catalogue + " 1", "number overflow parsing '1e400'"},
      {"convert " + table + " " + (dir_ / "out.json").string(), "line 1 (level 1, row 1), code 3: '1e400'"},
  };
  for (const auto& [args, problem] : cases) {
    SCOPED_TRACE(args);
    const ToolRun r = Tool(args);
    EXPECT_EQ(r.exitCode, 1);
    // The first line break is also the last character, so one line was printed. Empty output would
    // get through here, as npos equals the wrapped size() - 1; the next check catches that.
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
    EXPECT_NE(r.output.find(problem), std::string::npos) << r.output;
  }
  EXPECT_FALSE(fs::exists(dir_ / "out.json"));
}

// A mistake in the designers' table is named by the table's own line, never by where the
// JSON made from it breaks, and nothing is written.
TEST_F(LevelsTool, ConvertNamesTheLineOfTheTableThatIsWrong) {
  const std::string good = ",-1,-1,-1,-1\n";
  const std::pair<std::string, std::string> cases[] = {
      {"1,-1,1,0,-1\n,-1,-1,0\n" + good + good + good + good, "line 2 (level 1, row 2) has 3 codes, expected 4"},
      {"1,-1,1,0,-1\n" + good + good + good + good + good + "2,-1,x,0,-1\n" + good + good + good + good + good,
       "line 7 (level 2, row 1), code 2: 'x' is not a code"},
      // Spaces around a code are the designer's; inside one they would silently join two.
      {"1,-1,1,0,-1\n,-1,-1, 0 ,1 2\n" + good + good + good + good, "line 2 (level 1, row 2), code 4: '1 2'"},
      {"1,-1,1,0,-1\n,-1,-1,0,1.5\n" + good + good + good + good, "line 2 (level 1, row 2), code 4: '1.5'"},
      {",-1,1,0,-1\n" + good + good + good + good + good, "line 1 (level 1, row 1) has 3 codes after its label"},
  };
  // One path serves all the failing tables because none may create it; the table that converts has
  // to come after the loop.
  const std::string out = (dir_ / "out.json").string();
  for (const auto& [table, problem] : cases) {
    SCOPED_TRACE(table);
    const ToolRun r = Tool("convert " + Write("t.txt", table) + " " + out);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
    EXPECT_NE(r.output.find(problem), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(out));
  }
  // Windows line ends and spaces around codes are fine.
  const ToolRun crlf = Tool("convert " + Write("crlf.txt", "1, -1,1,0,-1\r\n,-1,-1,0,-1\r\n,-1,-1,-1,-1\r\n"
                                                         ",-1,-1,-1,-1\r\n,-1,-1,-1,-1\r\n,-1,-1,-1,-1\r\n") + " " + out);
  EXPECT_EQ(crlf.exitCode, 0) << crlf.output;
}

// levelgen's usage: asked for, on standard output with status 0; after a bad option, on
// standard error with status 2, as the game's.
TEST_F(LevelsTool, LevelgenHelpExitsZeroAndABadOptionTwo) {
  // Tool() merges the two streams, so it cannot tell which one the usage went to. In "2>&1
  // >/dev/null" standard error takes over the pipe before standard output is thrown away; the
  // other order would discard both.
  const std::string gen = std::string(FF_BINARY_DIR) + "/flipfeast-levelgen";
  // The stream read is standard output for --help, standard error for the bad option.
  for (const auto& [args, status] : {std::pair{"--help 2>/dev/null", 0}, std::pair{"--bogus 1 2>&1 >/dev/null", 2}}) {
    SCOPED_TRACE(args);
    FILE* p = popen((gen + " " + args).c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    std::string text;
    while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
    const int raw = pclose(p);
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, status);
    EXPECT_EQ(text.rfind("usage: flipfeast-levelgen", 0), 0u) << text;
  }
}

TEST_F(LevelsTool, ConvertRewritesTheCatalogueAndSolvePrintsTheMoves) {
  const std::string table = Write("t.txt",
                                  "1,-1,1,0,-1\n,-1,-1,0,-1\n,-1,-1,-1,-1\n,-1,-1,-1,-1\n,-1,-1,-1,-1\n,-1,-1,-1,-1\n");
  const std::string out = Write("Level.json", "old text that must go\n");
  const ToolRun c = Tool("convert " + table + " " + out);
  ASSERT_EQ(c.exitCode, 0) << c.output;
  std::ifstream in(out, std::ios::binary);
  const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(json, R"([{"lvId":0,"arrange2DList":[[-1,1,0,-1],[-1,-1,0,-1],[-1,-1,-1,-1],[-1,-1,-1,-1],)"
                  R"([-1,-1,-1,-1],[-1,-1,-1,-1]]}])"
                  "\n");

  const ToolRun s = Tool("solve " + out + " 1");
  EXPECT_EQ(s.exitCode, 0) << s.output;
  // Cells are named on the trimmed board: the empty first column is dropped, so the food in the
  // table's second column is at col 0. It goes onto the upper cover, and joining that stack with
  // the lower cover gives CFC.
  EXPECT_NE(s.output.find("1. {row:0,col:0} RIGHT onto {row:0,col:1}"), std::string::npos) << s.output;
  EXPECT_NE(s.output.find("won: one stack, bottom to top CFC"), std::string::npos) << s.output;

  // A table that is not 6 lines a level writes nothing.
  const ToolRun shortTable = Tool("convert " + Write("short.txt", "1,0,0,-1,-1\n,-1,-1,-1,-1") + " " + out);
  EXPECT_EQ(shortTable.exitCode, 1);
  EXPECT_NE(shortTable.output.find("the table has 2 lines; each level is exactly 6 lines"), std::string::npos);
  // A refused table must leave the earlier result as it was, so the file is read afresh.
  std::ifstream again(out, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), json);
}

TEST_F(LevelsTool, CheckGeneratedGradesLevelsPastTheCatalogueAsTheGameMakesThem) {
  // The shipped catalogue ends at level 160; adding levels to it moves the numbers used in this
  // test.
  const ToolRun r = Tool("check --generated 161 164");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  for (int n = 161; n <= 164; ++n) EXPECT_NE(r.output.find("level " + std::to_string(n) + ": "), std::string::npos);
  EXPECT_NE(r.output.find("4 generated levels (161 to 164), 4 solvable, 0 with problems; boards "), std::string::npos)
      << r.output;

  // After a catalogue of its own: the first generated levels are tutorial levels there.
  const std::string two = Write("two.json", R"([{"lvId":0,"arrange2DList":[[0,1,0,-1]]},)"
                                            R"({"lvId":1,"arrange2DList":[[0,1,-1,-1],[1,0,-1,-1]]}])");
  const ToolRun own = Tool("check " + two + " --generated 3 3");
  EXPECT_EQ(own.exitCode, 0) << own.output;
  EXPECT_NE(own.output.find("1 generated level (3 to 3), 1 solvable, 0 with problems"), std::string::npos)
      << own.output;

  struct Case {
    std::string args;
    std::string line;
  };
  for (const Case& c : {Case{"check --generated 150 170", "level 150 is in the catalogue; generated levels start at 161"},
                        Case{"check --generated 170 165", "TO (165) is before FROM (170)"},
                        Case{"check --generated 170", "--generated needs FROM and TO"},
                        Case{"check --generated 170 x", "--generated needs two level numbers, not 170 x"},
                        Case{"check --generated 170 171 --samples 5", "with --generated only --cap N may follow"}}) {
    SCOPED_TRACE(c.args);
    const ToolRun bad = Tool(c.args);
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.output.find(c.line), std::string::npos) << bad.output;
  }
}

}  // namespace
