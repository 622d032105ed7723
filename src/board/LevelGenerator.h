#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardState.h"
#include "board/SplitMix.h"

// Level rows as the catalogue holds them: kLayoutRows rows of the codes of columns 0 to 3.
using LevelLayout = std::vector<std::vector<int32_t>>;

// The solver's figures for one level, as flipfeast-levels check prints them.
struct LevelGrade {
  int32_t rows = 0;
  int32_t cols = 0;
  int32_t pieces = 0;
  bool solvable = false;
  int32_t moves = 0;       // of a shortest solution; 0 when there is none
  double randomWins = 0;   // share of kRandomPlays random plays (seed kRandomSeed) that win
  double guidedWins = 0;   // exact chance that random play moving only food-rooted stacks wins
};

// What the level tools and the game share to make levels: random connected layouts, the key
// that tells two levels apart up to the board's mirror images and turns, the solver's grade,
// and the designers' table of rising difficulty (flipfeast-levelgen). Levels past the
// catalogue come from EndlessGenerator on the same parts.
class LevelGenerator {
 public:
  static constexpr int32_t kLayoutRows = 6;
  static constexpr int32_t kLayoutCols = 4;
  // The checker's sample of random plays.
  static constexpr int32_t kRandomPlays = 1000;
  static constexpr uint64_t kRandomSeed = 1;

  // The same for two boards exactly when one is a mirror image or a turn of the other. None
  // for a board of more than 24 cells or a side longer than 7, which no generated level has.
  static std::optional<uint64_t> Key(const BoardState& board);
  // The board read in one of its eight forms (bit 0 mirrors the rows, bit 1 the columns, bit
  // 2 turns rows into columns), two bits a cell under the form's size; Key is the smallest.
  // Same bounds as Key.
  static std::optional<uint64_t> FormCode(const BoardState& board, int form);
  // The board laid out in that form, in the middle of the layout's rows; none when the form
  // is wider than the layout's 4 columns or taller than its 6 rows.
  static std::optional<LevelLayout> FormLayout(const BoardState& board, int form);

  // Solvable, shortest solution, the sampled share of random plays that win and the exact
  // guided chance, as the checker works them out (`tutorial`: under the tutorial rule).
  static LevelGrade Grade(const BoardState& board, bool tutorial);

  // A connected shape of `pieces` cells grown from a random cell inside the top left
  // maxRows x maxCols of the layout, each next cell a random neighbour of a random cell
  // already taken.
  static std::vector<BoardCell> GrowShape(int32_t pieces, int32_t maxRows, int32_t maxCols, SplitMix& rng);
  // The shape in the middle of the layout's rows, covers where `isCover` says, food codes
  // numbered in set-up order so that a designer can name a piece.
  static LevelLayout LayoutOf(const std::vector<BoardCell>& shape, const std::vector<bool>& isCover);

  // One level of the designers' table, with the figures it was picked by.
  struct TableLevel {
    int32_t number = 0;
    int32_t pieces = 0;
    LevelLayout layout;
    double guided = 0;  // chance that random play moving only food-rooted stacks wins
    double random = 0;  // the same for any random play
    uint64_t solutions = 0;
  };
  // Levels 1 to `count`: each picked from `tries` random layouts of the wanted size by the
  // solver's grade, later levels larger and harder, the first five tutorial levels whose
  // hints lead to a win; no level a mirror image or a turn of another. `onLevel` hears of
  // each level as it is picked. Empty, with `error` set, when no layout fits a level.
  static std::vector<TableLevel> Table(uint64_t seed, int32_t count, int32_t tries, std::string& error,
                                       const std::function<void(const TableLevel&)>& onLevel = {});
};
