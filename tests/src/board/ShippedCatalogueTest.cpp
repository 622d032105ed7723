/*
 * Guards the level data that ships with the game, read straight from the source tree. One test
 * parses the catalogue and puts each level through the solver; the other converts the designers'
 * table again and compares the result with the catalogue byte for byte.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/BoardState.h"
#include "board/LevelSolver.h"
#include "model/LevelCatalog.h"
#include "model/ParseLevelModel.h"

namespace {

const std::string kCatalogue = std::string(FF_SOURCE_DIR) + "/data/GameData/Level.json";
const std::string kTable = std::string(FF_SOURCE_DIR) + "/data/levels/levels.txt";

// A file that cannot be opened gives an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ShippedCatalogue, EveryLevelIsWellFormedAndSolvable) {
  const auto catalogue = LevelCatalog::ParseFile(kCatalogue);
  ASSERT_TRUE(catalogue.Ok()) << catalogue.error;
  ASSERT_GE(catalogue.levels.size(), 150u);
  for (size_t i = 0; i < catalogue.levels.size(); ++i) {
    // The tutorial rule goes by level numbers from 1, while lvId counts from 0.
    const int32_t number = static_cast<int32_t>(i + 1);
    const LevelDataModel& level = catalogue.levels[i];
    EXPECT_EQ(level.lvId, static_cast<int32_t>(i));
    EXPECT_EQ(level.arrange2DList.size(), 6u) << "level " << number;
    const BoardState board = BoardState::FromLayout(level.arrange2DList);
    EXPECT_EQ(board.CoverCount(), 2) << "level " << number;
    const bool tutorial = LevelSolver::IsTutorialLevel(number);
    EXPECT_TRUE(LevelSolver(board, tutorial).Solve().solvable) << "level " << number;
    // A tutorial level must also be won by following the hints alone, which being solvable does
    // not ensure.
    if (tutorial) {
      EXPECT_TRUE(board.TutorialHint().has_value()) << "level " << number;
      EXPECT_TRUE(LevelSolver::TutorialHintsWin(board)) << "level " << number;
    }
  }
}

TEST(ShippedCatalogue, IsTheConvertedDesignersTable) {
  // Catches a table edited without rebuilding the catalogue (tools/levelgen/rebuild.sh).
  std::string table = Read(kTable);
  // flipfeast-levels convert ignores a final line break an editor may add.
  while (!table.empty() && (table.back() == '\n' || table.back() == '\r')) table.pop_back();
  // ConvertText gives no final line break, so one is added to match the file.
  EXPECT_EQ(ParseLevelModel::ConvertText(table) + "\n", Read(kCatalogue));
}

}  // namespace
