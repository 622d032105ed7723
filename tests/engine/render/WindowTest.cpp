#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ProcessResult {
  int status = -1;
  std::string err;
};

ProcessResult Shell(const std::string& command, const fs::path& errFile) {
  // The GPU driver keeps a few allocations past its unload at exit; in a sanitizer build
  // they would fail the child, so leak checking (only) is off there.
  const int raw = std::system(("ASAN_OPTIONS=detect_leaks=0 " + command + " 2>" + errFile.string()).c_str());
  ProcessResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream f(errFile);
  std::stringstream ss;
  ss << f.rdbuf();
  r.err = ss.str();
  return r;
}

// The food gallery shows every model; without it the start scene is what is drawn.
bool HaveGallery() { return std::filesystem::exists(FF_SOURCE_DIR "/src/scenes/GalleryScene.cpp"); }

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

fs::path TempDir() {
  fs::path d = fs::temp_directory_path() / ("ff_window_" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d;
}

struct Image {
  int width = 0, height = 0;
  std::set<uint32_t> colors;
};

Image Load(const fs::path& png) {
  Image img;
  int n = 0;
  unsigned char* px = stbi_load(png.c_str(), &img.width, &img.height, &n, 4);
  if (!px) return {};
  for (int i = 0; i < img.width * img.height; ++i)
    img.colors.insert(px[i * 4] << 16 | px[i * 4 + 1] << 8 | px[i * 4 + 2]);
  stbi_image_free(px);
  return img;
}

struct WindowCase {
  const char* name;
  bool offscreen;
  int width, height;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class RealWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(RealWindow, RunsSixtyFramesAndWritesTheScreenshotAtWindowSize) {
  const WindowCase& c = GetParam();
  if (!c.offscreen && !HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed; the windowed run needs it";
  const fs::path dir = TempDir();
  const fs::path png = dir / (std::string(c.name) + ".png");
  std::string cmd = std::string(FF_BINARY_DIR "/flipfeast --frames 60") + (HaveGallery() ? " --gallery" : "") +
                    " --window " + std::to_string(c.width) + "x" +
                    std::to_string(c.height) + " --screenshot " + png.string() +
                    " --profile " + (dir / "profile").string();
  if (c.offscreen)
    cmd += " --offscreen";
  else
    cmd = "xvfb-run -a -s '-screen 0 1280x1024x24' " + cmd;
  const ProcessResult r = Shell(cmd, dir / "err.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  const Image img = Load(png);
  EXPECT_EQ(img.width, c.width);
  EXPECT_EQ(img.height, c.height);
  // Shaded models, gradients and smoothed text give many colours; a blank or clear-only
  // frame has one or two.
  EXPECT_GE(img.colors.size(), 16u) << "the frame looks blank";
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Window, RealWindow,
                         ::testing::Values(WindowCase{"xvfb", false, 540, 960}, WindowCase{"offscreen", true, 360, 640}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no display the game says so in one line naming the ways to run without one, rather
// than running on unseen (SDL's own last resort is its offscreen driver).
TEST(RealWindow, NoDisplayGivesOneClearLineAndFailure) {
  const fs::path dir = TempDir();
  for (const char* env : {"SDL_VIDEODRIVER=x11", "-u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR"}) {
    SCOPED_TRACE(env);
    // A console's graphics card is a display of its own.
    if (std::string(env).find("-u SDL") == 0 && fs::exists("/dev/dri")) continue;
    const ProcessResult r = Shell(std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + env + " " FF_BINARY_DIR
                                  "/flipfeast --frames 1 --profile " + (dir / "profile").string(),
                                  dir / "err.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("flipfeast: no display", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("--offscreen"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  }
  fs::remove_all(dir);
}

}  // namespace
