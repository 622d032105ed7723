// The engine stands alone: nothing under engine/ may include a header of the game. The
// game's own folders stand on one another in one order: each includes only the rooms
// below it (see docs/architecture.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The file a line includes in double quotes, or "" for any other line: blanks, '#',
// blanks, "include", blanks, then the name between quotes.
std::string QuotedInclude(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || line[i] != '"') return "";
  const size_t end = line.find('"', i + 1);
  return end == std::string::npos ? "" : line.substr(i + 1, end - i - 1);
}

// Every quoted include under `engine` that does not name a file of the engine, as
// "file:line: include". Includes are relative to `engine` or to the including file.
std::vector<std::string> ForeignIncludes(const fs::path& engine) {
  std::vector<std::string> out;
  const fs::path root = fs::weakly_canonical(engine);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& file = entry.path();
    if (!entry.is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp")) continue;
    std::ifstream in(file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      const std::string name = QuotedInclude(line);
      if (name.empty()) continue;
      bool inside = false;
      for (const fs::path& base : {root, file.parent_path()}) {
        const fs::path target = fs::weakly_canonical(base / name);
        const auto rel = target.lexically_relative(root);
        inside = inside || (fs::exists(target) && !rel.empty() && *rel.begin() != "..");
      }
      if (!inside) out.push_back(fs::relative(file, root).string() + ":" + std::to_string(n) + ": " + name);
    }
  }
  return out;
}

// The room of a file under `src`: its first folder, but the food models, the icons and the
// sound synthesiser are libraries standing on the engine alone, so rooms of their own.
std::string RoomOf(const fs::path& rel) {
  auto it = rel.begin();
  std::string room = it->string();
  if (room == "presentation" && ++it != rel.end() && (*it == "food" || *it == "icons" || *it == "sound"))
    room += "/" + it->string();
  return room;
}

// Every quoted include under `src` that reaches another room's file, as
// {from room, to room, "file:line: include"}. An include is looked up under `src` first
// (its include root), then beside the including file; one naming no file of `src` is the
// engine's and not counted.
struct CrossInclude {
  std::string from, to, where;
};
std::vector<CrossInclude> CrossRoomIncludes(const fs::path& src) {
  std::vector<CrossInclude> out;
  const fs::path root = fs::weakly_canonical(src);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& file = entry.path();
    if (!entry.is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp")) continue;
    const fs::path rel = fs::relative(file, root);
    if (++rel.begin() == rel.end()) continue;  // a file at the top, in no room
    std::ifstream in(file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      const std::string name = QuotedInclude(line);
      if (name.empty()) continue;
      for (const fs::path& base : {root, file.parent_path()}) {
        const fs::path target = fs::weakly_canonical(base / name);
        const fs::path to = target.lexically_relative(root);
        if (!fs::is_regular_file(target) || to.empty() || *to.begin() == "..") continue;
        if (RoomOf(rel) != RoomOf(to))
          out.push_back({RoomOf(rel), RoomOf(to), rel.string() + ":" + std::to_string(n) + ": " + name});
        break;
      }
    }
  }
  return out;
}

// The game's rooms from the ground up, each with the rooms it may include. A room may
// name only rooms listed before it, so no two rooms can need each other.
const std::vector<std::pair<std::string, std::set<std::string>>>& Rooms() {
  static const std::vector<std::pair<std::string, std::set<std::string>>> kRooms = {
      {"model", {}},
      {"presentation/food", {}},
      {"presentation/icons", {}},
      {"presentation/sound", {}},
      // The board's rules stand on the model alone; of its scene parts only the piece
      // reaches further down, to the food model it shows.
      {"board", {"model", "presentation/food"}},
      {"presentation", {"model", "presentation/food", "presentation/icons", "presentation/sound"}},
      {"services", {"model", "presentation", "presentation/icons"}},
      // The game flow reaches the pages and the HUD only through GameScreens, which ui
      // implements.
      {"game", {"model", "board", "presentation", "presentation/food", "services"}},
      {"ui", {"model", "board", "game", "presentation", "presentation/food", "presentation/icons", "services"}},
      {"scenes",
       {"model", "board", "game", "presentation", "presentation/food", "presentation/icons", "services", "ui"}},
      // The autoplayers sit on top of the game and play it through its input; only
      // start-up makes them.
      {"autoplay",
       {"model", "board", "game", "presentation", "presentation/food", "presentation/icons", "services", "ui",
        "scenes"}},
      {"app",
       {"model", "board", "game", "presentation", "presentation/food", "presentation/icons", "services", "ui",
        "scenes", "autoplay"}},
  };
  return kRooms;
}

// The includes that break the rooms' rules, one line each.
std::vector<std::string> BrokenRoomRules(const fs::path& src) {
  std::map<std::string, std::set<std::string>> allowed(Rooms().begin(), Rooms().end());
  std::vector<std::string> out;
  for (const CrossInclude& c : CrossRoomIncludes(src)) {
    const auto room = allowed.find(c.from);
    if (room == allowed.end())
      out.push_back(c.where + " (" + c.from + " is no room of the game's)");
    else if (!room->second.count(c.to))
      out.push_back(c.where + " (" + c.from + " may not include " + c.to + ")");
  }
  std::sort(out.begin(), out.end());
  return out;
}

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

TEST(EngineLayering, IncludesOfGameHeadersAreFound) {
  TempDir tree("layering");
  Write(tree.path / "src/board/Board.h", "#pragma once\n");
  Write(tree.path / "engine/core/Clock.h", "#pragma once\n");
  Write(tree.path / "engine/core/Clock.cpp", "#include \"core/Clock.h\"\n#include <vector>\n");
  Write(tree.path / "engine/render/Mesh.h", "#pragma once\n#include \"Clock.h\"\n  # include \"board/Board.h\"\n");
  Write(tree.path / "engine/render/Mesh.cpp", "#include \"../../src/board/Board.h\"\n#include <board/Board.h>\n"
                                              "// #include \"board/Board.h\"\n#include \"\"\n");
  auto found = ForeignIncludes(tree.path / "engine");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"render/Mesh.cpp:1: ../../src/board/Board.h",
                                             "render/Mesh.h:2: Clock.h", "render/Mesh.h:3: board/Board.h"}));
}

TEST(EngineLayering, EngineIncludesNothingFromTheGame) {
  const auto found = ForeignIncludes(fs::path(FF_SOURCE_DIR) / "engine");
  std::string list;
  for (const std::string& f : found) list += "\n  " + f;
  EXPECT_TRUE(found.empty()) << "engine/ includes files outside the engine:" << list;
}

}  // namespace

namespace {

TEST(SourceLayering, IncludesAcrossRoomsAreJudged) {
  TempDir tree("rooms");
  Write(tree.path / "src/model/Rules.h", "#pragma once\n");
  Write(tree.path / "src/ui/pages/Page.h", "#pragma once\n#include \"model/Rules.h\"\n");
  Write(tree.path / "src/presentation/food/Food.h", "#pragma once\n");
  // The engine's ui/ shares the name of the game's; a header only the engine has is no
  // include of the game's pages.
  Write(tree.path / "src/model/Rules.cpp",
        "#include \"model/Rules.h\"\n#include \"ui/Button.h\"\n#include \"../ui/pages/Page.h\"\n");
  Write(tree.path / "src/presentation/Look.h", "#include \"presentation/food/Food.h\"\n#include \"ui/pages/Page.h\"\n");
  Write(tree.path / "src/extras/Thing.h", "#include \"model/Rules.h\"\n");
  EXPECT_EQ(BrokenRoomRules(tree.path / "src"),
            (std::vector<std::string>{"extras/Thing.h:1: model/Rules.h (extras is no room of the game's)",
                                      "model/Rules.cpp:3: ../ui/pages/Page.h (model may not include ui)",
                                      "presentation/Look.h:2: ui/pages/Page.h (presentation may not include ui)"}));
}

TEST(SourceLayering, GameRoomsIncludeOnlyRoomsBelowThem) {
  std::string list;
  for (const std::string& f : BrokenRoomRules(fs::path(FF_SOURCE_DIR) / "src")) list += "\n  " + f;
  EXPECT_TRUE(list.empty()) << "src/ includes across its rooms' rules:" << list;
}

}  // namespace
