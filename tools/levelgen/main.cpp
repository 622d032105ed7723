// flipfeast-levelgen: writes the designers' level table (the text flipfeast-levels convert
// reads) with levels of rising difficulty. Each level is picked from many random layouts of
// the wanted size, graded by the solver: it must be solvable, and the chance that a player
// who moves food stacks at random wins places it between easy and hard; later levels have
// more pieces, wider boards and take harder picks. Levels 1 to 5 teach the move: few
// pieces, a hint at the start, and following the hints wins.
// The same seed always writes the same table.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "board/BoardState.h"
#include "board/LevelSolver.h"
#include "board/SplitMix.h"

namespace {

constexpr int kLayoutRows = 6;
constexpr int kLayoutCols = 4;
constexpr int kTutorialLevels = LevelSolver::kTutorialMaxLevel;


using Layout = std::vector<std::vector<int32_t>>;

struct Wanted {
  int pieces;
  int maxRows;
  int maxCols;
  // Where in the spread of the candidates' difficulty to pick: 0 the easiest, 1 the hardest.
  double hardness;
  bool tutorial;
};

// Levels 1 to 5 teach the move. After them the pieces grow from 4 to 14, one block of levels
// for each count (short blocks for the few small layouts there are, longer ones later), and
// within a block each level is picked a little harder than the one before.
Wanted WantedFor(int level, int count) {
  if (level <= kTutorialLevels) {
    static constexpr int kPieces[kTutorialLevels] = {3, 3, 4, 4, 5};
    return {kPieces[level - 1], 2, 3, 0.0, true};
  }
  constexpr int kFirst = 4;
  static constexpr int kWeight[] = {5, 8, 10, 12, 13, 14, 15, 15, 15, 14, 14};
  constexpr int kBlocks = sizeof kWeight / sizeof kWeight[0];
  int total = 0;
  for (int w : kWeight) total += w;
  const int rest = std::max(count - kTutorialLevels, 1);
  const int index = level - kTutorialLevels - 1;
  // Block b covers [start(b), start(b + 1)) of the levels after the tutorial.
  auto start = [&](int b) {
    int sum = 0;
    for (int i = 0; i < b; ++i) sum += kWeight[i];
    return sum * rest / total;
  };
  int block = 0;
  while (block + 1 < kBlocks && index >= start(block + 1)) ++block;
  const int first = start(block), last = start(block + 1) - 1;
  const double u = last > first ? double(index - first) / (last - first) : 0.5;
  const int pieces = kFirst + block;
  const int cols = pieces <= 5 ? 3 : kLayoutCols;
  const int rows = pieces <= 5 ? 3 : (pieces <= 9 ? 5 : kLayoutRows);
  return {pieces, rows, cols, 0.1 + 0.8 * u, false};
}

// A connected shape of `pieces` cells grown at random inside maxRows x maxCols, two of them
// covers, placed in the middle of the 6 x 4 catalogue rows.
Layout RandomLayout(const Wanted& w, SplitMix& rng) {
  std::vector<std::pair<int, int>> cells{{rng.Below(w.maxRows), rng.Below(w.maxCols)}};
  while (static_cast<int>(cells.size()) < w.pieces) {
    const auto [r, c] = cells[rng.Below(static_cast<int>(cells.size()))];
    static constexpr int kStep[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    const int d = rng.Below(4);
    const int nr = r + kStep[d][0], nc = c + kStep[d][1];
    if (nr < 0 || nr >= w.maxRows || nc < 0 || nc >= w.maxCols) continue;
    if (std::find(cells.begin(), cells.end(), std::make_pair(nr, nc)) != cells.end()) continue;
    cells.emplace_back(nr, nc);
  }
  int top = kLayoutRows, left = kLayoutCols, bottom = 0, right = 0;
  for (auto [r, c] : cells) {
    top = std::min(top, r), left = std::min(left, c);
    bottom = std::max(bottom, r), right = std::max(right, c);
  }
  const int dr = (kLayoutRows - (bottom - top + 1)) / 2 - top;
  const int dc = (kLayoutCols - (right - left + 1)) / 2 - left;
  std::vector<int> order(cells.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  const int coverA = rng.Below(w.pieces);
  int coverB = rng.Below(w.pieces - 1);
  if (coverB >= coverA) ++coverB;
  Layout layout(kLayoutRows, std::vector<int32_t>(kLayoutCols, -1));
  for (size_t i = 0; i < cells.size(); ++i)
    layout[cells[i].first + dr][cells[i].second + dc] = (int(i) == coverA || int(i) == coverB) ? 0 : 1;
  // Food codes numbered in set-up order, so a designer can name a piece.
  int32_t next = 1;
  for (auto& row : layout)
    for (auto& v : row)
      if (v > 0) v = next++;
  return layout;
}

struct Graded {
  Layout layout;
  double guided = 0;  // chance that a random play moving only food-rooted stacks wins
  double random = 0;  // the same for any random play
  uint64_t solutions = 0;
};

// The board as the player sees it, in the smallest of its eight mirror and turned forms, so
// that no level is a mirror image or a turn of another.
std::string Key(const Layout& layout) {
  const BoardState b = BoardState::FromLayout(layout);
  auto kind = [&](int32_t r, int32_t c) {
    const auto& s = b.StackAt({r, c});
    return s.empty() ? '.' : (s.front().IsCover() ? 'C' : 'F');
  };
  std::string best;
  for (int form = 0; form < 8; ++form) {
    const bool turn = form & 4;
    const int32_t rows = turn ? b.Cols() : b.Rows(), cols = turn ? b.Rows() : b.Cols();
    std::string key = std::to_string(rows) + "x" + std::to_string(cols) + ":";
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < cols; ++c) {
        const int32_t rr = form & 1 ? rows - 1 - r : r, cc = form & 2 ? cols - 1 - c : c;
        key += turn ? kind(cc, rr) : kind(rr, cc);
      }
    if (best.empty() || key < best) best = key;
  }
  return best;
}

// The usage: asked for (--help) on standard output with status 0, after a bad argument on
// standard error with status 2.
int Usage(bool asked = false) {
  std::fputs("usage: flipfeast-levelgen [--seed N] [--count N] [--tries N] [--out TABLE]\n"
             "  writes the level table (default: standard output); default seed 2026, 160 levels,\n"
             "  200 random layouts tried per level\n", asked ? stdout : stderr);
  return asked ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = 2026;
  int count = 160, tries = 200;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") return Usage(true);
    if (i + 1 >= argc) return Usage();
    const std::string v = argv[++i];
    try {
      if (a == "--seed") seed = std::stoull(v);
      else if (a == "--count") count = std::stoi(v);
      else if (a == "--tries") tries = std::stoi(v);
      else if (a == "--out") out = v;
      else return Usage();
    } catch (const std::exception&) {
      return Usage();
    }
  }
  if (count < 1 || tries < 1) return Usage();

  SplitMix rng(seed);
  std::set<std::string> seen;
  std::string table;
  for (int level = 1; level <= count; ++level) {
    const Wanted w = WantedFor(level, count);
    std::vector<Graded> found;
    std::set<std::string> tried;
    for (int t = 0; t < tries; ++t) {
      Layout layout = RandomLayout(w, rng);
      const std::string key = Key(layout);
      if (seen.count(key) || !tried.insert(key).second) continue;
      const BoardState board = BoardState::FromLayout(layout);
      if (w.tutorial && !LevelSolver::TutorialHintsWin(board)) continue;
      LevelSolver solver(board, w.tutorial);
      const double guided = solver.WinProbability(true);
      if (guided <= 0.0) continue;
      found.push_back({std::move(layout), guided, solver.WinProbability(false), 0});
    }
    if (found.empty()) {
      std::fprintf(stderr, "flipfeast-levelgen: no layout found for level %d; try more --tries\n", level);
      return 1;
    }
    // Easiest first; ties go to the earlier candidate so the pick stays reproducible.
    std::stable_sort(found.begin(), found.end(), [](const Graded& a, const Graded& b) { return a.guided > b.guided; });
    Graded& best = found[static_cast<size_t>(w.hardness * (found.size() - 1) + 0.5)];
    best.solutions = LevelSolver(BoardState::FromLayout(best.layout), w.tutorial).CountSolutions(1'000'000);
    seen.insert(Key(best.layout));
    const BoardState shown = BoardState::FromLayout(best.layout);
    std::fprintf(stderr, "level %3d: %2d pieces %dx%d, guided wins %7.3f%%, random wins %7.3f%%, solutions %llu\n",
                 level, w.pieces, shown.Rows(), shown.Cols(), best.guided * 100, best.random * 100,
                 static_cast<unsigned long long>(best.solutions));
    for (int r = 0; r < kLayoutRows; ++r) {
      if (!table.empty()) table += '\n';
      if (r == 0) table += std::to_string(level);
      for (int32_t v : best.layout[r]) table += "," + std::to_string(v);
    }
  }
  if (out.empty()) {
    std::fputs(table.c_str(), stdout);
    return 0;
  }
  std::ofstream f(out, std::ios::binary | std::ios::trunc);
  f << table;  // no trailing line break: the converter would read it as a seventh line
  f.close();
  if (!f) {
    std::fprintf(stderr, "flipfeast-levelgen: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
