#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The food descriptions are the one source of the catalogue and the templates: running
// the script must give back the committed files byte for byte, and every template under
// data/Prefabs must be one it writes (a hand edit to its output would be lost on the next
// run, a file it no longer writes would be stale).
TEST(FoodsScript, ReproducesTheCommittedDataFiles) {
  TempDir out("foods-script");
  const fs::path data = fs::path(FF_SOURCE_DIR) / "data";
  const std::string command = "python3 " FF_SOURCE_DIR "/tools/modelpreview/foods.py --out " +
                              out.path.string() + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(out.path)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), out.path);
    EXPECT_TRUE(Read(e.path()) == Read(data / rel)) << "data/" << rel.string() << " differs from what foods.py writes";
    ++files;
  }
  EXPECT_GT(files, 40);
  for (const auto& e : fs::recursive_directory_iterator(data / "Prefabs")) {
    const fs::path rel = fs::relative(e.path(), data);
    if (e.is_regular_file()) {
      EXPECT_TRUE(fs::exists(out.path / rel)) << rel.string() << " is not written by foods.py";
    }
  }
}

}  // namespace
