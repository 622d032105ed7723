#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "board/BoardState.h"
#include "board/EndlessGenerator.h"
#include "board/LevelGenerator.h"
#include "board/LevelSolver.h"
#include "model/LevelCatalog.h"

namespace {

constexpr int F = 1;
constexpr int C = 0;
constexpr int _ = -1;

std::vector<LevelDataModel> ShippedCatalogue() {
  auto r = LevelCatalog::ParseFile(std::string(FF_SOURCE_DIR) + "/data/GameData/Level.json");
  EXPECT_TRUE(r.Ok()) << r.error;
  return r.levels;
}

uint64_t KeyOf(const LevelLayout& layout) { return *LevelGenerator::Key(BoardState::FromLayout(layout)); }

TEST(LevelKey, IsTheSameExactlyForMirrorImagesAndTurns) {
  const LevelLayout l = {{F, C, _, _}, {F, C, F, _}, {_, F, _, _}};
  const BoardState board = BoardState::FromLayout(l);
  std::set<uint64_t> codes;
  for (int form = 0; form < 8; ++form) {
    codes.insert(*LevelGenerator::FormCode(board, form));
    if (auto turned = LevelGenerator::FormLayout(board, form)) {
      EXPECT_EQ(KeyOf(*turned), KeyOf(l)) << form;
    }
  }
  EXPECT_EQ(codes.size(), 8u) << "an asymmetric board reads differently in each form";
  // Where it stands in the catalogue's rows and columns does not matter...
  EXPECT_EQ(KeyOf({{_, _, _, _}, {_, F, C, _}, {_, F, C, F}, {_, _, F, _}}), KeyOf(l));
  // ...but a cover in another place, a food more or a different outline does.
  for (const LevelLayout& other : {LevelLayout{{F, C, _, _}, {C, F, F, _}, {_, F, _, _}},
                                   LevelLayout{{F, C, _, _}, {F, C, F, _}, {_, F, F, _}},
                                   LevelLayout{{F, C, _, _}, {F, C, F, _}, {F, _, _, _}}})
    EXPECT_NE(KeyOf(other), KeyOf(l));
  // A board of more cells than a level has has no key.
  EXPECT_FALSE(LevelGenerator::Key(BoardState::FromLayout(LevelLayout(7, {F, F, F, F}))));
}

TEST(EndlessBand, NamesEachFigureOutsideIt) {
  const LevelGrade inside{5, 4, 14, true, 13, 0.0, 0.0002};
  struct Case {
    LevelGrade grade;
    std::string problem;
  };
  auto with = [&](auto change) {
    LevelGrade g = inside;
    change(g);
    return g;
  };
  const Case cases[] = {
      {inside, ""},
      {with([](LevelGrade& g) { g.guidedWins = 0.00001; }), ""},  // the lowest edge is in
      {with([](LevelGrade& g) { g.pieces = 12, g.moves = 11; }),
       "12 pieces, not 13 to 15; shortest solution 11 moves, not 12 to 14"},
      {with([](LevelGrade& g) { g.rows = 3, g.cols = 4; }), "a 3x4 board, not 4x4, 5x3, 5x4, 6x3 or 6x4"},
      {with([](LevelGrade& g) { g.randomWins = 0.002; }), "random wins 0.2%, over 0.1%"},
      {with([](LevelGrade& g) { g.guidedWins = 0.01; }), "guided wins 1%, not 0.001% to 1%"},
      {with([](LevelGrade& g) { g.guidedWins = 0.000009; }), "guided wins 0.0009%, not 0.001% to 1%"},
      {with([](LevelGrade& g) { g.solvable = false, g.moves = 0, g.guidedWins = 0; }), "unsolvable"},
  };
  for (const Case& c : cases) EXPECT_EQ(EndlessGenerator::BandProblem(c.grade), c.problem);
}

// Levels after the shipped catalogue, made as a test asks for them. A hundred of them are
// checked here; the checker's run over 161 to 1,160 (flipfeast-levels check --generated)
// is the longer check.
struct Endless : ::testing::Test {
  static constexpr int32_t kFirst = 161;
  static constexpr int32_t kCount = 100;
  static const std::vector<LevelDataModel>& Catalogue() {
    static const std::vector<LevelDataModel> catalogue = ShippedCatalogue();
    return catalogue;
  }
  static const EndlessGenerator::Level& Made(int32_t number) {
    static EndlessGenerator generator(Catalogue());
    return generator.Get(number);
  }
  static BoardState Board(int32_t number) { return BoardState::FromLayout(Made(number).layout); }
};

TEST_F(Endless, LevelsPastTheCatalogueAreSolvableInsideTheBandAndNoneIsAnother) {
  const std::vector<LevelDataModel>& catalogue = Catalogue();
  ASSERT_EQ(catalogue.size(), 160u);
  std::map<uint64_t, std::string> seen;
  for (size_t i = 0; i < catalogue.size(); ++i)
    seen.emplace(KeyOf(catalogue[i].arrange2DList), "catalogue level " + std::to_string(i + 1));
  for (int32_t n = kFirst; n < kFirst + kCount; ++n) {
    const EndlessGenerator::Level& level = Made(n);
    SCOPED_TRACE("level " + std::to_string(level.number));
    ASSERT_EQ(level.layout.size(), 6u);
    for (const auto& row : level.layout) ASSERT_EQ(row.size(), 4u);
    const BoardState board = BoardState::FromLayout(level.layout);
    EXPECT_EQ(board.CoverCount(), 2);
    const LevelGrade grade = LevelGenerator::Grade(board, false);
    EXPECT_TRUE(grade.solvable);
    EXPECT_EQ(grade.moves, grade.pieces - 1);
    EXPECT_EQ(EndlessGenerator::BandProblem(grade), "");
    EXPECT_EQ(level.key, KeyOf(level.layout));
    EXPECT_FALSE(level.repeat);
    const auto [other, fresh] = seen.emplace(level.key, "level " + std::to_string(level.number));
    EXPECT_TRUE(fresh) << "the same board as " << other->second;
  }
}

// What varies: the board's size and outline, the pieces, where the covers lie and the pace
// (the guided chance's range), all of it measured on the boards as shown.
TEST_F(Endless, AHundredLevelsInARowVaryTheirBoardsPiecesCoversAndPace) {
  std::map<std::string, int> sizes, covers;
  std::map<int32_t, int> pieces;
  int breathers = 0, steady = 0, hard = 0, sameSizeAfter = 0;
  std::string last;
  for (int32_t n = kFirst; n < kFirst + kCount; ++n) {
    const BoardState b = Board(n);
    const std::string size = std::to_string(b.Rows()) + "x" + std::to_string(b.Cols());
    ++sizes[size];
    sameSizeAfter += size == last;
    last = size;
    ++pieces[b.PieceCount()];
    const double guided = LevelSolver(b, false).WinProbability(true);
    (guided >= 0.0005 ? breathers : guided >= 0.0001 ? steady : hard)++;
    std::vector<BoardCell> pair;
    for (BoardCell c : b.OccupiedCells())
      if (b.StackAt(c).front().IsCover()) pair.push_back(c);
    ASSERT_EQ(pair.size(), 2u);
    auto onEdge = [&](BoardCell c) { return c.row == 0 || c.col == 0 || c.row == b.Rows() - 1 || c.col == b.Cols() - 1; };
    const int top = std::min(pair[0].row, pair[1].row);
    ++covers[std::string(pair[0].row == pair[1].row ? "in a row" : "in a column") + (onEdge(pair[0]) ? ", edge" : "") +
             (onEdge(pair[1]) ? ", edge" : "")];
    ++covers[top * 3 < b.Rows() ? "top third" : top * 3 < 2 * b.Rows() ? "middle third" : "bottom third"];
  }
  EXPECT_EQ(sizes.size(), 5u) << "every board size of the band";
  for (const auto& [size, n] : sizes) EXPECT_LE(n, 45) << size;
  EXPECT_LE(sameSizeAfter, 20) << "a level mostly has another board size than the one before";
  EXPECT_EQ(pieces.size(), 3u);
  for (const auto& [p, n] : pieces) EXPECT_GE(n, 10) << p << " pieces";
  EXPECT_GE(breathers, 10);
  EXPECT_GE(steady, 25);
  EXPECT_GE(hard, 25);
  // The covers: side by side in a row or a column, on the rim or inside, high or low.
  for (const char* place : {"in a row", "in a row, edge", "in a row, edge, edge", "in a column",
                            "in a column, edge", "in a column, edge, edge", "top third", "middle third",
                            "bottom third"})
    EXPECT_GE(covers[place], 5) << place;
}

TEST_F(Endless, TheSameNumberMakesTheSameLevelWhicheverWayItIsReached) {
  // Pinned: a change here changes every player's levels past the catalogue.
  EXPECT_EQ(Made(kFirst).layout, (LevelLayout{{-1, 1, -1, -1},
                                          {-1, 2, -1, -1},
                                          {3, 0, 0, -1},
                                          {4, 5, 6, 7},
                                          {-1, 8, 9, -1},
                                          {-1, 10, 11, 12}}));
  // Straight to a later level (its kind's earlier levels are made on the way), in steps
  // that switch between targets, and again with a fresh generator.
  EndlessGenerator direct(Catalogue());
  EndlessGenerator switching(Catalogue());
  for (int32_t n : {240, 205, 260, 180})
    for (int i = 0; i < 40 && !switching.Step(n); ++i) {
    }
  for (int32_t n : {kFirst + kCount - 1, kFirst + 57, kFirst + 3}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(direct.Get(n).layout, Made(n).layout);
    EXPECT_EQ(switching.Get(n).layout, Made(n).layout);
    EXPECT_EQ(EndlessGenerator(Catalogue()).Get(n).layout, Made(n).layout);
  }
  // After a period the levels come round again.
  EXPECT_EQ(direct.Source(kFirst + EndlessGenerator::kPeriod + 3), kFirst + 3);
  EXPECT_EQ(direct.Get(kFirst + EndlessGenerator::kPeriod + 3).layout, Made(kFirst + 3).layout);
}

TEST_F(Endless, NoLevelIsABoardOfTheCatalogueNorAMirrorImageOrTurnOfOne) {
  // The catalogue gains a level: the mirror image of what followed it, level 162.
  std::vector<LevelDataModel> longer = Catalogue();
  LevelDataModel added{0, *LevelGenerator::FormLayout(Board(162), 2)};
  ASSERT_NE(added.arrange2DList, Made(162).layout);
  longer.push_back(added);
  EndlessGenerator generator(longer);
  ASSERT_EQ(generator.FirstLevel(), 162);
  const EndlessGenerator::Level& first = generator.Get(162);
  EXPECT_NE(first.key, Made(162).key);
  EXPECT_EQ(EndlessGenerator::BandProblem(LevelGenerator::Grade(BoardState::FromLayout(first.layout), false)), "");
}

// A catalogue shorter than the tutorial: generated tutorial levels lead the player to the win.
TEST(EndlessTutorial, GeneratedTutorialLevelsHaveHintsThatWin) {
  EndlessGenerator generator({{1, {{C, F, C, _}}}, {2, {{C, F, _, _}, {F, C, _, _}}}});
  for (int32_t n = 3; n <= LevelSolver::kTutorialMaxLevel; ++n) {
    const BoardState board = BoardState::FromLayout(generator.Get(n).layout);
    EXPECT_TRUE(LevelSolver::TutorialHintsWin(board)) << n;
    EXPECT_EQ(EndlessGenerator::BandProblem(LevelGenerator::Grade(board, true)), "") << n;
  }
}

}  // namespace
