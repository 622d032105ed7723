/*
 * Checks the conversion of a spreadsheet's text into the JSON that LevelCatalog reads. Every six
 * lines become one level, whose lvId counts up from 0, and the label cell at the start of each
 * line is dropped. ParseLevel does the same for a text asset found through Resources and appends
 * the result to a file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/LevelCatalog.h"
#include "model/ParseLevelModel.h"
#include "scene/Resources.h"

namespace {

// Two levels as the designers' spreadsheet exports them: a label cell on each level's first
// line, empty label cells elsewhere, stray blanks and Windows line ends.
const std::string kTable =
    "Level A,-1,1,0,-1\r\n"
    ",-1, 2,0,-1\r\n"
    ",-1,-1,-1,-1\n"
    ",-1,-1,-1,-1\n"
    ",-1,-1,-1,-1\n"
    ",-1,-1,-1,-1\n"
    "Level B,0,0,-1,-1\n"
    ",3,-1,-1,-1\n"
    ",-1,-1,-1,-1\n"
    ",-1,-1,-1,-1\n"
    ",-1,-1,-1,-1\n"
    ",-1,-1,-1,4";

// The blank in " 2" and the carriage returns must vanish too. Each level in the table has two
// zeros, so the output also passes the catalogue's own rules.
TEST(ParseLevelModel, TwelveLinesGiveTwoLevelsWithoutLabelsOrWhitespace) {
  const std::string json = ParseLevelModel::ConvertText(kTable);
  EXPECT_EQ(json,
            "[{\"lvId\":0,\"arrange2DList\":[[-1,1,0,-1],[-1,2,0,-1],[-1,-1,-1,-1],[-1,-1,-1,-1],[-1,-1,-1,-1],"
            "[-1,-1,-1,-1]]},"
            "{\"lvId\":1,\"arrange2DList\":[[0,0,-1,-1],[3,-1,-1,-1],[-1,-1,-1,-1],[-1,-1,-1,-1],[-1,-1,-1,-1],"
            "[-1,-1,-1,4]]}]");
  const auto parsed = LevelCatalog::Parse(json);
  ASSERT_TRUE(parsed.Ok()) << parsed.error;
  EXPECT_EQ(parsed.levels.size(), 2u);
}

// kTable has no line end after its last row, so the added one makes an empty thirteenth line.
TEST(ParseLevelModel, TrailingEmptyLineMakesAnInvalidCatalogue) {
  // The conversion is line-exact: a seventh line opens a third level that never closes.
  EXPECT_FALSE(LevelCatalog::Parse(ParseLevelModel::ConvertText(kTable + "\n")).Ok());
}

TEST(ParseLevelModel, ParseLevelAppendsOneLineForEachRunAndSkipsAMissingAsset) {
  namespace fs = std::filesystem;
  // mkdtemp writes the final name over the X's, so this has to be a writable array.
  char tmpl[] = "/tmp/ff-parselevel-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  fs::create_directories(dir / "levels");
  std::ofstream(dir / "levels" / "table.txt", std::ios::binary) << kTable;
  ff::Resources::SetDataDir(dir.string());
  const std::string save = (dir / "Level.json").string();

  // The asset name carries no extension; it finds table.txt under the data directory set above.
  ParseLevelModel::ParseLevel("levels/table", save);
  ParseLevelModel::ParseLevel("levels/table", save);
  ParseLevelModel::ParseLevel("levels/missing", save);
  ff::Resources::SetDataDir("");

  std::ifstream in(save, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string json = ParseLevelModel::ConvertText(kTable);
  // Two runs give two lines, so the file as a whole is not one JSON document; the missing asset
  // adds nothing, not even a line end.
  EXPECT_EQ(text.str(), json + "\n" + json + "\n");
  fs::remove_all(dir);
}

}  // namespace
