/*
 * Runs the built modelpreview program through the shell, once per row of a table, and checks its
 * exit status, its error text and the size of the picture it writes. Preview turns one run into an
 * Outcome, which the test compares with the row. All rows share one temporary folder, so each
 * starts by clearing the sheet of the one before.
 */
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string err;
};

Outcome Preview(const std::string& args, const fs::path& dir) {
  const fs::path errFile = dir / "stderr.txt";
  const std::string command =
      std::string(FF_BINARY_DIR) + "/modelpreview " + args + " >/dev/null 2>" + errFile.string();
  const int raw = std::system(command.c_str());
  Outcome r;
  // The raw value is a wait status, not the exit code. A run ended by a signal gives -1, which no
  // row expects.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream f(errFile);
  std::stringstream ss;
  ss << f.rdbuf();
  r.err = ss.str();
  return r;
}

struct Case {
  const char* args;  // after the output file
  int status;
  const char* err;   // a part of the one line on stderr; "" for none
  int width, height; // of the picture written; 0 when none may be written
};

TEST(ModelPreview, PicksModelsByNameAndRefusesWhatItCannotDraw) {
  // Width is the cell size times the cells drawn: three names at 40 give 120, and 240 at 30 means
  // eight cells for two names with their variants.
  const Case cases[] = {
      // Names match in any case; the sheet is as wide as the models it holds.
      {"--only bread --cell 40", 0, "", 40, 40},
      {"--only BREAD,plate,Key --cell 40", 0, "", 120, 40},
      {"--only Bread,newfoodlabel --variants --cell 30", 0, "", 240, 30},
      {"--only Nosuch", 2, "no model named Nosuch", 0, 0},
      {"--only Bread,Nosuch,Other", 2, "no model named Nosuch, Other", 0, 0},
      {"--only ,", 2, "--only names no model", 0, 0},
      {"--cell 0", 2, "--cell wants", 0, 0},
      {"--cell 12px", 2, "--cell wants", 0, 0},
      {"--only", 2, "--only needs a value", 0, 0},
      {"--colour red", 2, "unknown option --colour", 0, 0},
      {"--data /nonexistent", 1, "cannot open /nonexistent/GameData/Food.json", 0, 0},
  };
  TempDir dir("modelpreview");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const fs::path png = dir.path / "sheet.png";
    fs::remove(png);
    const Outcome r = Preview(png.string() + " " + c.args, dir.path);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (*c.err) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
      // The first line break must also be the last character. Empty text would pass here, as both
      // sides wrap to npos, but the check above fails on it.
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    } else {
      EXPECT_EQ(r.err, "");
    }
    int w = 0, h = 0, n = 0;
    if (c.width) {
      EXPECT_TRUE(stbi_info(png.c_str(), &w, &h, &n)) << "no readable picture written";
      EXPECT_EQ(w, c.width);
      EXPECT_EQ(h, c.height);
    } else {
      EXPECT_FALSE(fs::exists(png));
    }
  }
}

}  // namespace
