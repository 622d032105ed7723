// The engine stands alone: nothing under engine/ may include a header of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Every quoted include under `engine` that does not name a file of the engine, as
// "file:line: include". Includes are relative to `engine` or to the including file.
std::vector<std::string> ForeignIncludes(const fs::path& engine) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> out;
  const fs::path root = fs::weakly_canonical(engine);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& file = entry.path();
    if (!entry.is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp")) continue;
    std::ifstream in(file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::smatch m;
      if (!std::regex_search(line, m, kInclude)) continue;
      bool inside = false;
      for (const fs::path& base : {root, file.parent_path()}) {
        const fs::path target = fs::weakly_canonical(base / m[1].str());
        const auto rel = target.lexically_relative(root);
        inside = inside || (fs::exists(target) && !rel.empty() && *rel.begin() != "..");
      }
      if (!inside) out.push_back(fs::relative(file, root).string() + ":" + std::to_string(n) + ": " + m[1].str());
    }
  }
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
  Write(tree.path / "engine/render/Mesh.cpp", "#include \"../../src/board/Board.h\"\n");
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
