// flipfeast-levels: the level catalogue's command-line tool.
//   convert TABLE OUT   the designers' table -> catalogue JSON (OUT is rewritten)
//   check FILE          every level: solvable, distinct solutions, random win share
//   check [FILE] --generated FROM TO
//                       the same for levels past the catalogue, and whether each keeps to
//                       the band and differs from every other
//   solve FILE LEVEL    one shortest solution of a level (numbered from 1)
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardState.h"
#include "board/EndlessGenerator.h"
#include "board/LevelGenerator.h"
#include "board/LevelSolver.h"
#include "core/Log.h"
#include "model/ApplicationModel.h"
#include "model/LevelCatalog.h"
#include "model/ParseLevelModel.h"
#include "scene/Resources.h"

namespace {

// main prints this to stdout when help is asked for and to stderr when the command cannot be
// understood. The defaults quoted here are plain text, so they must be changed together with the
// initial cap, seed and samples values in main.
constexpr const char* kUsage =
    "usage: flipfeast-levels convert TABLE OUT\n"
    "       flipfeast-levels check FILE [--cap N] [--samples N] [--seed N]\n"
    "       flipfeast-levels check [FILE] --generated FROM TO [--cap N]\n"
    "       flipfeast-levels solve FILE LEVEL\n"
    "\n"
    "convert  turns the designers' table (6 lines a level, a label cell, then 4 codes a row;\n"
    "         a final line break is ignored) into the catalogue JSON; OUT is rewritten, and\n"
    "         nothing is written for a malformed table, whose wrong line is named.\n"
    "check    for each level: solvable or not (levels 1-5 under the tutorial rule), distinct\n"
    "         solutions up to --cap (default 1000000), the share of --samples random plays\n"
    "         (default 1000, --seed default 1) that win, and the exact chance that a player\n"
    "         moving only food-rooted stacks at random wins (\"guided\"); exits 1 on a\n"
    "         malformed catalogue, an unsolvable level, or a tutorial level without a hint at\n"
    "         the start or whose hints lead to a dead end.\n"
    "         With --generated: levels FROM to TO past the catalogue (FILE, default the game's\n"
    "         own), as the game makes them, graded the same way; exits 1 naming each level\n"
    "         that is unsolvable, outside the band of the catalogue's late levels, or a\n"
    "         mirror image or turn of a catalogue level or of another in the range.\n"
    "solve    prints the level's board and one shortest solution.\n";

// Returns 1 so that a caller can report and leave in one statement, as in return Fail(...). A
// command line that fits no command exits with 2 instead, so scripts can tell the two apart.
int Fail(const std::string& message) {
  std::fprintf(stderr, "flipfeast-levels: %s\n", message.c_str());
  return 1;
}

// Binary mode keeps carriage returns as they are in the file; the table checks below strip them
// where they matter. nullopt means the file could not be opened.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Accepts nothing but digits, so a sign, a space or a decimal point gives nullopt. The 18-digit
// limit keeps the largest value, 999999999999999999, inside 64 bits, so stoull cannot throw here.
std::optional<uint64_t> ParseCount(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18) return std::nullopt;
  return std::stoull(text);
}

std::string Percent(double share) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%%", share * 100.0);
  return buf;
}

// The guided chance of the late levels is a few thousandths of a percent.
std::string GuidedPercent(double share) {
  // Three significant digits rather than one decimal place: a share of 0.00004 prints as 0.004%,
  // where Percent would show 0.0%.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3g%%", share * 100.0);
  return buf;
}

// What is wrong with the designers' table, named by its line ("" when nothing is): each
// line holds 4 whole-number codes, after a label cell on a level's first line; empty cells
// do not count, as the converter drops them. The JSON made from a bad table would only say
// where in itself it broke, a place the designer never sees.
std::string TableProblem(const std::string& table) {
  std::istringstream in(table);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    const int level = (n - 1) / 6 + 1, row = (n - 1) % 6 + 1;
    const std::string where = "line " + std::to_string(n) + " (level " + std::to_string(level) + ", row " +
                              std::to_string(row) + ")";
    std::vector<std::string> codes;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) {
      // Trimming \r as well as blanks lets a table with Windows line ends pass. A cell of nothing
      // but blanks gives npos and is skipped, so trailing commas do no harm.
      const size_t first = cell.find_first_not_of(" \t\r"), last = cell.find_last_not_of(" \t\r");
      if (first != std::string::npos) codes.push_back(cell.substr(first, last - first + 1));
    }
    // The label is whatever non-empty cell comes first, so this has to follow the dropping of
    // empty cells. If the label cell itself is blank, the first code is taken for it and the row
    // is reported as having 3 codes.
    if (row == 1 && !codes.empty()) codes.erase(codes.begin());  // the label
    if (codes.size() != 4)
      return where + " has " + std::to_string(codes.size()) + " codes" + (row == 1 ? " after its label" : "") +
             ", expected 4";
    for (size_t c = 0; c < codes.size(); ++c) {
      int32_t value = 0;
      const char* end = codes[c].data() + codes[c].size();
      const auto [p, ec] = std::from_chars(codes[c].data(), end, value);
      // from_chars stops at the first character it cannot use, so "3x" parses as 3 and is caught
      // by p != end, while a number too big for 32 bits sets ec. Which numbers make sense is not
      // tested here; Convert still runs the result through LevelCatalog::Parse.
      if (ec != std::errc() || p != end)
        return where + ", code " + std::to_string(c + 1) + ": '" + codes[c] +
               "' is not a code (-1 empty, 0 cover, a food's number)";
    }
  }
  return "";
}

// Each stage runs only if the one before passed: line count, cells, conversion, parsing, then
// writing. OUT is not touched until all the checks are done.
int Convert(const std::string& tablePath, const std::string& outPath) {
  auto table = ReadFile(tablePath);
  if (!table) return Fail("cannot read " + tablePath);
  // Editors add a final line break that the line-exact converter would read as a seventh
  // row; the table's own lines are what the designer sees.
  while (!table->empty() && (table->back() == '\n' || table->back() == '\r')) table->pop_back();
  // With the final breaks gone, the number of lines is one more than the number of line feeds: 11
  // feeds are 12 lines, or two levels. An empty table counts as one line and is refused below.
  const size_t lines = static_cast<size_t>(std::count(table->begin(), table->end(), '\n')) + 1;
  // Needed besides TableProblem, which judges lines one by one and would accept a seventh good
  // line as the first row of an unfinished level.
  if (lines % 6 != 0)
    return Fail(tablePath + ": the table has " + std::to_string(lines) + " lines; each level is exactly 6 lines");
  if (const std::string problem = TableProblem(*table); !problem.empty()) return Fail(tablePath + ": " + problem);
  ff::Log::SetMinLevel(ff::LogLevel::Warning);  // the converter logs the whole JSON at info
  const std::string json = ParseLevelModel::ConvertText(*table);
  // The converter's output is read back with the same parser that the other commands use on a
  // catalogue, so a result it would refuse does not replace OUT.
  const LevelCatalog::Result parsed = LevelCatalog::Parse(json);
  if (!parsed.Ok()) return Fail(tablePath + ": the table does not make a valid catalogue: " + parsed.error);
  // Written next to the target and renamed over it, so a failed write never leaves half a
  // catalogue behind.
  const std::string tmp = outPath + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << json << '\n';
    // Closing before the test flushes what is still buffered, so an error that shows up at the
    // last moment, such as a full disk, is seen by the check on the next line.
    out.close();
    if (!out) return Fail("cannot write " + tmp);
  }
  if (std::rename(tmp.c_str(), outPath.c_str()) != 0) {
    std::remove(tmp.c_str());
    return Fail("cannot replace " + outPath);
  }
  std::printf("%s: %zu levels written to %s\n", tablePath.c_str(), parsed.levels.size(), outPath.c_str());
  return 0;
}

// Grades every level even after a bad one, so one run lists all the complaints. The exit code is 1
// as soon as problems is above zero.
int Check(const std::string& path, uint64_t cap, int32_t samples, uint64_t seed) {
  const auto t0 = std::chrono::steady_clock::now();
  const LevelCatalog::Result parsed = LevelCatalog::ParseFile(path);
  if (!parsed.Ok()) return Fail(path + ": " + parsed.error);
  int solvable = 0;
  int problems = 0;
  uint64_t states = 0;
  for (size_t i = 0; i < parsed.levels.size(); ++i) {
    const int32_t number = static_cast<int32_t>(i + 1);
    const bool tutorial = LevelSolver::IsTutorialLevel(number);
    const BoardState board = BoardState::FromLayout(parsed.levels[i].arrange2DList);
    // One solver serves the search, the count and both win figures of a level, and its explored
    // states are added to the total after the last of them.
    LevelSolver solver(board, tutorial);
    const LevelSolver::Solution solution = solver.Solve();
    // Taken right after Solve, so it speaks for that search and not for the counting and sampling
    // that follow. It separates a level proved unsolvable from one the search gave up on.
    const bool limited = solver.LimitReached();
    std::string line = "level " + std::to_string(number) + ": " + std::to_string(board.Rows()) + "x" +
                       std::to_string(board.Cols()) + ", " + std::to_string(board.PieceCount()) + " pieces, ";
    if (solution.solvable) {
      ++solvable;
      // A count that reaches the cap is shown with ">=", as there may be more: with --cap 1000, a
      // result of 1000 prints as >=1000 and 999 prints as it is.
      const uint64_t count = solver.CountSolutions(cap);
      line += "solvable in " + std::to_string(solution.moves.size()) + " moves, solutions " +
              (count >= cap ? ">=" : "") + std::to_string(count);
    } else if (limited) {
      ++problems;
      line += "undecided: the search stopped at its state limit";
    } else {
      ++problems;
      line += "UNSOLVABLE";
    }
    // Each level is given the same seed, so a level's random share does not depend on which levels
    // were checked before it.
    line += ", random wins " + Percent(solver.RandomWinShare(samples, seed));
    if (solution.solvable) line += ", guided wins " + GuidedPercent(solver.WinProbability(true));
    if (tutorial) {
      // Two separate demands on a tutorial level: the start must offer a hint, and following the
      // hints must win. The second is tested only when the first holds.
      const auto hint = board.TutorialHint();
      if (!hint) {
        ++problems;
        line += ", NO TUTORIAL HINT at the start";
      } else if (!LevelSolver::TutorialHintsWin(board)) {
        ++problems;
        line += ", THE TUTORIAL HINTS LEAD TO A DEAD END";
      } else {
        line += ", hint " + hint->start.ToString() + "->" + hint->end.ToString();
      }
    }
    states += solver.StatesExplored();
    std::printf("%s\n", line.c_str());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%zu levels, %d solvable, %d with problems; %llu states explored in %.3f s (%.0f states/s)\n",
              parsed.levels.size(), solvable, problems, static_cast<unsigned long long>(states), seconds,
              seconds > 0 ? states / seconds : 0.0);
  return problems == 0 ? 0 : 1;
}

std::string Size(int32_t rows, int32_t cols) { return std::to_string(rows) + "x" + std::to_string(cols); }

// Compares generated levels with the catalogue and with each other through one map of keys, and
// grades each on the way. The range is checked before the loop, which therefore runs at least
// once.
int CheckGenerated(const std::string& path, int32_t from, int32_t to, uint64_t cap) {
  const LevelCatalog::Result parsed = LevelCatalog::ParseFile(path);
  if (!parsed.Ok()) return Fail(path + ": " + parsed.error);
  EndlessGenerator generator(parsed.levels);
  if (from < generator.FirstLevel())
    return Fail("level " + std::to_string(from) + " is in the catalogue; generated levels start at " +
                std::to_string(generator.FirstLevel()));
  if (to < from) return Fail("TO (" + std::to_string(to) + ") is before FROM (" + std::to_string(from) + ")");

  // The catalogue goes in first, so a generated twin is reported against it. emplace keeps an
  // existing entry, so of two catalogue levels with equal keys the lower number stays. A board for
  // which Key gives no value is left out.
  std::map<uint64_t, std::string> seen;  // key -> the level that has it
  for (size_t i = 0; i < parsed.levels.size(); ++i)
    if (auto key = LevelGenerator::Key(BoardState::FromLayout(parsed.levels[i].arrange2DList)))
      seen.emplace(*key, "catalogue level " + std::to_string(i + 1));
  int solvable = 0, problems = 0;
  std::map<std::string, int> sizes;
  std::map<int32_t, int> pieces;
  std::vector<double> millis;
  int32_t slowest = from;
  // The loop ends by the break at the bottom, not by a condition here. TO may be INT32_MAX, for
  // which number <= to would hold for every value and the increment would overflow.
  for (int32_t number = from;; ++number) {
    // The clock covers Get alone; grading and counting come later, so the times in the summary are
    // those of making levels.
    const auto t0 = std::chrono::steady_clock::now();
    const EndlessGenerator::Level& level = generator.Get(number);
    millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    // The new time is already in the list, so it is compared with itself too: the first level
    // qualifies, and on a tie the later level is named.
    if (millis.back() >= *std::max_element(millis.begin(), millis.end())) slowest = number;

    const bool tutorial = LevelSolver::IsTutorialLevel(number);
    const BoardState board = BoardState::FromLayout(level.layout);
    const LevelGrade grade = LevelGenerator::Grade(board, tutorial);
    std::string line = "level " + std::to_string(number) + ": " + Size(grade.rows, grade.cols) + ", " +
                       std::to_string(grade.pieces) + " pieces, ";
    if (grade.solvable) {
      ++solvable;
      // The grade supplies the moves and win shares, but the number of solutions is counted here
      // by a solver made for the purpose, and only for a solvable board.
      const uint64_t count = LevelSolver(board, tutorial).CountSolutions(cap);
      line += "solvable in " + std::to_string(grade.moves) + " moves, solutions " + (count >= cap ? ">=" : "") +
              std::to_string(count) + ", random wins " + Percent(grade.randomWins) + ", guided wins " +
              GuidedPercent(grade.guidedWins);
    } else {
      line += "UNSOLVABLE, random wins " + Percent(grade.randomWins);
    }
    bool bad = false;
    if (const std::string problem = EndlessGenerator::BandProblem(grade); !problem.empty()) {
      bad = true;
      line += ", OUTSIDE THE BAND: " + problem;
    }
    if (tutorial && !LevelSolver::TutorialHintsWin(board)) {
      bad = true;
      line += ", THE TUTORIAL HINTS LEAD TO A DEAD END";
    }
    // When the key is taken, emplace changes nothing and returns the entry already there, so
    // it->second names the first level with that key. If levels 40, 45 and 50 match, both later
    // ones are reported as the same as level 40.
    const auto [it, fresh] = seen.emplace(level.key, "level " + std::to_string(number));
    if (!fresh) {
      bad = true;
      line += ", THE SAME AS " + it->second + " (up to mirror images and turns)";
    }
    // The generator can hand back a level that carries another number than the one asked for; the
    // line then says which level is being repeated.
    if (level.number != number) line += " (level " + std::to_string(level.number) + " again)";
    // Adding the bool counts a level once, however many complaints its line holds.
    problems += bad;
    ++sizes[Size(grade.rows, grade.cols)];
    ++pieces[grade.pieces];
    std::printf("%s\n", line.c_str());
    if (number == to) break;
  }

  // The maps keep the summary in order: sizes sorted as text, piece counts as numbers, each
  // followed by how many levels have it.
  std::string spread = "boards";
  for (const auto& [size, n] : sizes) spread += " " + size + " " + std::to_string(n);
  spread += "; pieces";
  for (const auto& [p, n] : pieces) spread += " " + std::to_string(p) + " " + std::to_string(n);
  // A sorted copy gives the median and the worst time. For an even number of levels the median is
  // the upper of the middle two: with 4 times, index 2 is the third smallest.
  std::vector<double> sorted = millis;
  std::sort(sorted.begin(), sorted.end());
  std::printf("%zu generated level%s (%d to %d), %d solvable, %d with problems; %s; made in %.2f ms median, "
              "%.2f ms at worst (level %d)\n",
              millis.size(), millis.size() == 1 ? "" : "s", from, to, solvable, problems, spread.c_str(),
              sorted[sorted.size() / 2], sorted.back(), slowest);
  return problems == 0 ? 0 : 1;
}

// Shows the front piece of each stack, which is the bottom one in the order Solve prints. That
// suits a starting board, so Solve calls this before it applies any move.
void PrintBoard(const BoardState& board) {
  for (int32_t r = 0; r < board.Rows(); ++r) {
    std::string row = "  ";
    for (int32_t c = 0; c < board.Cols(); ++c) {
      const auto& stack = board.StackAt({r, c});
      row += stack.empty() ? " ." : (stack.front().IsCover() ? " C" : " F");
    }
    std::printf("%s\n", row.c_str());
  }
}

int Solve(const std::string& path, const std::string& levelText) {
  const LevelCatalog::Result parsed = LevelCatalog::ParseFile(path);
  if (!parsed.Ok()) return Fail(path + ": " + parsed.error);
  const auto number = ParseCount(levelText);
  // The range is tested on the 64-bit value, before it is narrowed and used as an index; zero is
  // refused because the index is n - 1.
  if (!number || *number < 1 || *number > parsed.levels.size())
    return Fail("level must be a number from 1 to " + std::to_string(parsed.levels.size()) + ", not " + levelText);
  const int32_t n = static_cast<int32_t>(*number);
  BoardState board = BoardState::FromLayout(parsed.levels[n - 1].arrange2DList);
  const bool tutorial = LevelSolver::IsTutorialLevel(n);
  std::printf("level %d (C cover, F food; cells are {row,col} of this board, row 0 at the top)%s\n", n,
              tutorial ? ", tutorial rule" : "");
  PrintBoard(board);
  LevelSolver solver(board, tutorial);
  const LevelSolver::Solution solution = solver.Solve();
  if (!solution.solvable) {
    // Exit code 1 covers both cases; the text alone tells a proof that there is no solution from a
    // search that was cut short.
    std::printf(solver.LimitReached() ? "undecided: the search stopped at its state limit\n" : "no solution\n");
    return 1;
  }
  // Replays the solution on the board itself. Each move is printed first and applied after,
  // because its cells, and the table cells RawCell gives for them, refer to the board as it stands
  // before that move.
  for (size_t i = 0; i < solution.moves.size(); ++i) {
    const BoardMove& m = solution.moves[i];
    std::printf("%zu. %s onto %s   (table cells %s onto %s)\n", i + 1, m.ToString().c_str(),
                m.To().ToString().c_str(), board.RawCell(m.from).ToString().c_str(),
                board.RawCell(m.To()).ToString().c_str());
    board.Apply(m, tutorial);
  }
  // After the last move the solution leaves a single stack, so walking the occupied cells spells
  // out that stack alone.
  std::string stack;
  for (BoardCell c : board.OccupiedCells())
    for (const BoardPiece& p : board.StackAt(c)) stack += p.IsCover() ? 'C' : 'F';
  std::printf("won: one stack, bottom to top %s\n", stack.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    // No arguments at all is a mistake, with stderr and exit code 2; asking for help is a success,
    // with stdout and 0.
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const std::string& cmd = args[0];
  if (cmd == "convert" && args.size() == 3) return Convert(args[1], args[2]);
  if (cmd == "solve" && args.size() == 3) return Solve(args[1], args[2]);
  if (cmd == "check" && args.size() >= 2) {
    uint64_t cap = 1'000'000, seed = 1, samples = 1000;
    // check [FILE] --generated FROM TO: the catalogue is the game's own unless named.
    const size_t generated = args[1] == "--generated" ? 1 : (args.size() > 2 && args[2] == "--generated" ? 2 : 0);
    if (generated) {
      if (generated + 2 >= args.size()) return Fail("--generated needs FROM and TO");
      const auto from = ParseCount(args[generated + 1]), to = ParseCount(args[generated + 2]);
      // Level numbers are 32-bit further on, so larger values are refused here and the casts in
      // the call below cannot change them.
      constexpr uint64_t kLast = INT32_MAX;
      if (!from || !to || *from > kLast || *to > kLast)
        return Fail("--generated needs two level numbers, not " + args[generated + 1] + " " + args[generated + 2]);
      for (size_t i = generated + 3; i < args.size(); i += 2) {
        // A --cap without a value gives nullopt here and so ends in the same message as a wrong
        // option.
        const auto v = i + 1 < args.size() ? ParseCount(args[i + 1]) : std::nullopt;
        if (args[i] != "--cap" || !v || *v < 1) return Fail("with --generated only --cap N may follow, not " + args[i]);
        cap = *v;
      }
      const std::string path =
          generated == 2 ? args[1] : ff::Resources::DataDir() + "/" + ApplicationModel::kLevelCatalogPath + ".json";
      return CheckGenerated(path, static_cast<int32_t>(*from), static_cast<int32_t>(*to), cap);
    }
    for (size_t i = 2; i < args.size(); i += 2) {
      if (i + 1 >= args.size()) return Fail(args[i] + " needs a value");
      const auto v = ParseCount(args[i + 1]);
      if (!v) return Fail(args[i] + " needs a whole number, not " + args[i + 1]);
      // A value outside an option's range falls through to the last branch, which is why its
      // message covers both cases. The limit on samples also keeps the later cast to int32_t
      // exact. If an option is repeated, the last value counts.
      if (args[i] == "--cap" && *v >= 1) cap = *v;
      else if (args[i] == "--samples" && *v >= 1 && *v <= 10'000'000) samples = *v;
      else if (args[i] == "--seed") seed = *v;
      else return Fail("unknown or out-of-range option " + args[i] + " " + args[i + 1]);
    }
    return Check(args[1], cap, static_cast<int32_t>(samples), seed);
  }
  // Reached by an unknown command and by a known one with the wrong number of arguments.
  std::fputs(kUsage, stderr);
  return 2;
}
