// flipfeast-levelgen: writes the designers' level table (the text flipfeast-levels convert
// reads) with levels of rising difficulty. Each level is picked from many random layouts of
// the wanted size, graded by the solver: it must be solvable, and the chance that a player
// who moves food stacks at random wins places it between easy and hard; later levels have
// more pieces, wider boards and take harder picks. Levels 1 to 5 teach the move: few
// pieces, a hint at the start, and following the hints wins.
// The same seed always writes the same table.
#include <cstdio>
#include <fstream>
#include <string>

#include "board/BoardState.h"
#include "board/LevelGenerator.h"

namespace {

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

  std::string error;
  std::string table;
  const auto levels = LevelGenerator::Table(seed, count, tries, error, [&](const LevelGenerator::TableLevel& level) {
    const BoardState shown = BoardState::FromLayout(level.layout);
    std::fprintf(stderr, "level %3d: %2d pieces %dx%d, guided wins %7.3f%%, random wins %7.3f%%, solutions %llu\n",
                 level.number, level.pieces, shown.Rows(), shown.Cols(), level.guided * 100, level.random * 100,
                 static_cast<unsigned long long>(level.solutions));
    for (size_t r = 0; r < level.layout.size(); ++r) {
      if (!table.empty()) table += '\n';
      if (r == 0) table += std::to_string(level.number);
      for (int32_t v : level.layout[r]) table += "," + std::to_string(v);
    }
  });
  if (levels.empty()) {
    std::fprintf(stderr, "flipfeast-levelgen: %s; try more --tries\n", error.c_str());
    return 1;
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
