/*
 * Damages copies of the shipped level, food and piece files at random and feeds them to the JSON
 * readers, checking that every answer is consistent. One seeded generator makes all the random
 * choices, so a failing iteration comes back on the next run with the same data. Levels, food
 * names and number lists are parsed straight from text, while pieces go through a file in a
 * temporary data directory, because they are instantiated by name. The data directory and the log
 * capture outlive the test, so it puts both back at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/SplitMix.h"
#include "core/Log.h"
#include "model/ApplicationModel.h"
#include "model/LevelCatalog.h"
#include "model/UserDataModel.h"
#include "presentation/food/FoodModelFactory.h"
#include "scene/Node.h"
#include "scene/Resources.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error, so the caller has to check for
// emptiness.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One random edit of the kinds that break JSON readers: a byte changed, a span dropped or
// repeated, a troublesome token put in, the text cut short.
std::string Mutate(std::string text, SplitMix& rng) {
  static const std::vector<std::string> kTokens = {"1e400", "-1e400", "\xff", "\xc3", "\"", "[", "]", "{", "}",
                                                   ",",     ":",      "null", "-",   "0", "2147483648", "[[[[[[[[",
                                                   "\\u0000", "\x01", "1.5", "true", "\"lvId\":"};
  const int edits = 1 + rng.Below(4);
  // An erase or a cut can leave nothing, and an empty text has no position to pick, so the loop
  // ends early.
  for (int e = 0; e < edits && !text.empty(); ++e) {
    const size_t at = rng.Below(static_cast<uint32_t>(text.size()));
    // The span stays inside the text: with 10 bytes and at = 7, min(64, 3) limits it to 1 to 3
    // bytes.
    const size_t span = 1 + rng.Below(static_cast<uint32_t>(std::min<size_t>(64, text.size() - at)));
    switch (rng.Below(5)) {
      case 0: text[at] = static_cast<char>(rng.Below(256u)); break;
      case 1: text.erase(at, span); break;
      case 2: text.insert(at, text.substr(at, span)); break;
      case 3: text.insert(at, kTokens[rng.Below(static_cast<uint32_t>(kTokens.size()))]); break;
      case 4: text.resize(at); break;
    }
  }
  return text;
}

// Mutated shipped files through every reader of outside JSON: each one either reads a
// valid result or says why not; none throws, crashes or hangs. A bounded run, seeded.
TEST(CatalogFuzz, MutatedShippedFilesNeverCrashAReader) {
  const fs::path data = fs::path(FF_SOURCE_DIR) / "data";
  const std::string levels = ReadFile(data / "GameData/Level.json");
  const std::string foods = ReadFile(data / "GameData/Food.json");
  std::vector<std::string> templates;
  for (const auto& e : fs::directory_iterator(data / "Prefabs/Cubes")) templates.push_back(ReadFile(e.path()));
  // Directory order is unspecified; without the sort the same seed could pick different templates
  // on another machine.
  std::sort(templates.begin(), templates.end());
  ASSERT_FALSE(levels.empty());
  ASSERT_FALSE(templates.empty());

  TempDir temp("catalog-fuzz");
  fs::create_directories(temp.path / "Prefabs/Cubes");
  ff::Resources::SetDataDir(temp.path.string());
  FoodModelFactory::Register();
  std::string log;
  ff::Log::SetCapture(&log);
  ff::Node root("board");
  SplitMix rng(20261224);
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE("iteration " + std::to_string(i));
    const LevelCatalog::Result r = LevelCatalog::Parse(Mutate(levels, rng));
    // Success and an empty list exclude each other: a good parse has at least one level, a failed
    // one has none.
    EXPECT_NE(r.Ok(), r.levels.empty());
    // An edit may leave the catalogue valid, and then each level must still have rows of four
    // codes and exactly two zeros in all.
    for (const LevelDataModel& l : r.levels) {
      int covers = 0;
      for (const auto& row : l.arrange2DList) {
        ASSERT_EQ(row.size(), 4u);
        for (int32_t c : row) covers += c == 0;
      }
      EXPECT_EQ(covers, 2);
    }

    std::vector<std::string> names;
    std::string error;
    if (ApplicationModel::ParseFoodCatalog(Mutate(foods, rng), names, error)) {
      EXPECT_FALSE(names.empty());
    } else {
      EXPECT_FALSE(error.empty());
    }

    std::vector<int32_t> list;
    // The answer is ignored, since either one is right here; the call only has to return.
    UserDataModel::ParseList(Mutate("[0,1,2,3,4,12,14]", rng), list);

    // A new name each time, so that no piece can come from a template cached in an earlier
    // iteration.
    const std::string name = "Fuzz" + std::to_string(i);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before Instantiate reads it.
    std::ofstream(temp.path / "Prefabs/Cubes" / (name + ".json"), std::ios::binary)
        << Mutate(templates[rng.Below(static_cast<uint32_t>(templates.size()))], rng);
    if (ff::Node* piece = ff::Resources::Instantiate("Prefabs/Cubes/" + name, &root))
      ff::Node::DestroyImmediate(piece);
  }
  // The capture points at the local `log` and must be released before that string goes away.
  ff::Log::SetCapture(nullptr);
  ff::Resources::ClearTemplateCache();
  ff::Resources::SetDataDir("");
}

}  // namespace
