/*
 * Fixes what LevelCatalog accepts and the exact message it gives for what it refuses. A catalogue
 * is an array of levels, each with a 32-bit lvId and rows of four 32-bit codes, among which
 * exactly two are 0, the covers. Reading is all or nothing, so one bad level leaves no levels in
 * the result. Reading from a file must agree with reading its text, and adds one failure of its
 * own, for a file that cannot be read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "model/LevelCatalog.h"

namespace {

// A good level, for building catalogues around a bad one.
const std::string kGood = R"({"lvId":0,"arrange2DList":[[-1,1,0,-1],[-1,2,0,-1]]})";

// Covers are counted over the whole level: the first has one in each of its two rows, the second
// has both in its first row. The lvIds need not be consecutive, and the extra "note" is ignored.
TEST(LevelCatalog, ReadsLevelsInOrderWithTheirRows) {
  const auto r = LevelCatalog::Parse(
      "[" + kGood + R"(, {"lvId": 7, "arrange2DList": [[0,0,-1,-1],[-1,-1,-1,-1],[3,-2,-1,9]], "note": "x"}])");
  ASSERT_TRUE(r.Ok()) << r.error;
  ASSERT_EQ(r.levels.size(), 2u);
  EXPECT_EQ(r.levels[0].lvId, 0);
  EXPECT_EQ(r.levels[0].arrange2DList, (std::vector<std::vector<int32_t>>{{-1, 1, 0, -1}, {-1, 2, 0, -1}}));
  EXPECT_EQ(r.levels[1].lvId, 7);
  EXPECT_EQ(r.levels[1].arrange2DList.size(), 3u);
  // Codes such as -2 and 9 come through unchanged; the reader checks their type and number, not
  // their meaning.
  EXPECT_EQ(r.levels[1].arrange2DList[2], (std::vector<int32_t>{3, -2, -1, 9}));
}

// An empty `error` stands for a syntax error, whose wording comes from the JSON parser; only the
// prefix of such a message is checked.
struct BadCase {
  const char* what;
  std::string json;
  std::string error;
};

// Messages count levels, rows and codes from 1 and add the lvId once it is known. With kGood in
// front, the level with lvId 1 is level 2, and its row [-1,1,2] gives "level 2 (lvId 1): row 2 has
// 3 codes, expected 4".
TEST(LevelCatalog, RejectsMalformedCataloguesWithOneLineNamingLevelAndProblem) {
  // Some cases fix which problem wins. A syntax error is reported even when a bad level comes
  // before it, and a repeated "arrange2DList" is judged by its last value, so the 7 hides the good
  // rows. 2147483648 is one past the largest 32-bit integer.
  const BadCase cases[] = {
      {"not JSON", "[{\"lvId\":0,", ""},
      {"not an array", R"({"lvId":0})", "not a JSON array of levels"},
      {"empty", "[]", "no levels"},
      {"level not an object", "[" + kGood + ",[1,2]]", "level 2: is not an object"},
      {"lvId missing", "[" + kGood + R"(,{"arrange2DList":[[0,0,-1,-1]]}])", "level 2: \"lvId\" is missing"},
      {"lvId text", "[" + kGood + R"(,{"lvId":"1","arrange2DList":[[0,0,-1,-1]]}])",
       "level 2: \"lvId\" is not a 32-bit integer"},
      {"lvId fraction", R"([{"lvId":1.5,"arrange2DList":[[0,0,-1,-1]]}])",
       "level 1: \"lvId\" is not a 32-bit integer"},
      {"rows missing", "[" + kGood + R"(,{"lvId":1}])", "level 2 (lvId 1): \"arrange2DList\" is missing"},
      {"rows not array", R"([{"lvId":3,"arrange2DList":{}}])",
       "level 1 (lvId 3): \"arrange2DList\" is not an array of rows"},
      {"row not array", R"([{"lvId":0,"arrange2DList":[[0,0,-1,-1],5]}])",
       "level 1 (lvId 0): row 2 is not an array of codes"},
      {"short row", "[" + kGood + R"(,{"lvId":1,"arrange2DList":[[0,0,-1,-1],[-1,1,2]]}])",
       "level 2 (lvId 1): row 2 has 3 codes, expected 4"},
      {"long row", R"([{"lvId":0,"arrange2DList":[[0,0,-1,-1,1]]}])", "level 1 (lvId 0): row 1 has 5 codes, expected 4"},
      {"code text", R"([{"lvId":0,"arrange2DList":[[0,0,"1",-1]]}])",
       "level 1 (lvId 0): row 1, code 3 is not a 32-bit integer"},
      {"code too big", R"([{"lvId":0,"arrange2DList":[[0,0,2147483648,-1]]}])",
       "level 1 (lvId 0): row 1, code 3 is not a 32-bit integer"},
      {"one cover", "[" + kGood + R"(,{"lvId":1,"arrange2DList":[[0,1,-1,-1]]}])",
       "level 2 (lvId 1): has 1 cover, expected exactly 2"},
      {"three covers", R"([{"lvId":0,"arrange2DList":[[0,0,-1,-1],[0,1,-1,-1]]}])",
       "level 1 (lvId 0): has 3 covers, expected exactly 2"},
      {"no rows", R"([{"lvId":0,"arrange2DList":[]}])", "level 1 (lvId 0): has 0 covers, expected exactly 2"},
      {"bad level, then broken syntax", R"([{"lvId":"x","arrange2DList":[]},{)", ""},
      {"code an array", R"([{"lvId":0,"arrange2DList":[[0,0,[1],-1]]}])",
       "level 1 (lvId 0): row 1, code 3 is not a 32-bit integer"},
      {"rows replaced by a later key", "[" + kGood + R"(,{"lvId":4,"arrange2DList":[[0,0,-1,-1]],"arrange2DList":7}])",
       "level 2 (lvId 4): \"arrange2DList\" is not an array of rows"},
      {"trailing text", "[" + kGood + "] x", ""},
  };
  for (const BadCase& c : cases) {
    const auto r = LevelCatalog::Parse(c.json);
    EXPECT_FALSE(r.Ok()) << c.what;
    // Holds also where kGood comes first: levels read before the bad one are not handed out.
    EXPECT_TRUE(r.levels.empty()) << c.what;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.what;
    // rfind with position 0 looks only at the start of the text, so a result of 0 means that the
    // message begins with this prefix.
    if (c.error.empty())
      EXPECT_EQ(r.error.rfind("not valid JSON: ", 0), 0u) << c.what << ": " << r.error;
    else
      EXPECT_EQ(r.error, c.error) << c.what;
  }
}

// Unknown fields, nested as deep as they like, are passed over; a repeated field counts
// with its last value; a file reads as its text does.
TEST(LevelCatalog, SkipsUnknownFieldsAndReadsAFileLikeItsText) {
  // The first lvId and rows are decoys: [9,9,9,9] has no cover, so the level would be refused if
  // the earlier value counted. The later lvId 5 and its rows, with two zeros in row 1, must win.
  const std::string text = R"([{"note":{"a":[[1,{"b":[]}],"x"]},"lvId":1,"arrange2DList":[[9,9,9,9]],)"
                           R"("lvId":5,"arrange2DList":[[0,0,-1,-1],[1,-1,2,-1]],"more":[[[]]]}])";
  const auto r = LevelCatalog::Parse(text);
  ASSERT_TRUE(r.Ok()) << r.error;
  ASSERT_EQ(r.levels.size(), 1u);
  EXPECT_EQ(r.levels[0].lvId, 5);
  EXPECT_EQ(r.levels[0].arrange2DList, (std::vector<std::vector<int32_t>>{{0, 0, -1, -1}, {1, -1, 2, -1}}));

  const std::string shipped = std::string(FF_SOURCE_DIR) + "/data/GameData/Level.json";
  std::ifstream in(shipped, std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto fromText = LevelCatalog::Parse(whole);
  const auto fromFile = LevelCatalog::ParseFile(shipped);
  ASSERT_TRUE(fromFile.Ok()) << fromFile.error;
  // Stops the test on a difference, since the loop below uses one index for both lists.
  ASSERT_EQ(fromFile.levels.size(), fromText.levels.size());
  for (size_t i = 0; i < fromText.levels.size(); ++i) {
    EXPECT_EQ(fromFile.levels[i].lvId, fromText.levels[i].lvId);
    EXPECT_EQ(fromFile.levels[i].arrange2DList, fromText.levels[i].arrange2DList);
  }
}

// The message has no "not valid JSON: " prefix, which sets a missing file apart from a broken one,
// and it repeats the path as given.
TEST(LevelCatalog, UnreadableFileIsAnErrorLine) {
  const auto r = LevelCatalog::ParseFile("/nonexistent/Level.json");
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.error, "cannot read /nonexistent/Level.json");
}

}  // namespace
