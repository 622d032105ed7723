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

// The window carries the game's icon, and a machine with no sound card (here ALSA is told
// to use a card that is not there) hears of it in the game's one line, not in the sound
// library's own.
TEST(RealWindow, HasTheGameIconAndSaysInOneLineThatItRunsSilent) {
  if (!HaveXvfb() || std::system("command -v xwininfo xprop >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run, xwininfo and xprop (x11-utils) are needed";
  const fs::path dir = TempDir();
  const std::string game = std::string("SDL_AUDIODRIVER=alsa ALSA_CARD=ff-no-such-card " FF_BINARY_DIR
                                       "/flipfeast --frames 150 --window 360x640 --profile ") +
                           (dir / "profile").string() + " 2>" + (dir / "err.txt").string();
  // The icon is read off the window while the game runs; the run is long enough for the
  // sound device's probe, made after the first frame, on a busy machine too.
  const std::string look = "for i in $(seq 200); do sleep 0.1; "
                           "w=$(xwininfo -root -tree | awk '/\"Flip Feast\"/ {print $1; exit}'); "
                           "[ -n \"$w\" ] && xprop -id $w _NET_WM_ICON | grep -m1 Icon && break; done";
  const std::string script = game + " & " + look + " > " + (dir / "icon.txt").string() + "; wait $!";
  std::ofstream(dir / "run.sh") << script << "\n";
  const ProcessResult r =
      Shell("xvfb-run -a -s '-screen 0 1280x1024x24' sh " + (dir / "run.sh").string(), dir / "xvfb.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream icon(dir / "icon.txt"), err(dir / "err.txt");
  std::stringstream iconText, errText;
  iconText << icon.rdbuf();
  errText << err.rdbuf();
  EXPECT_NE(iconText.str().find("Icon (128 x 128)"), std::string::npos) << iconText.str();
  const std::string e = errText.str();
  EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
  EXPECT_NE(e.find("no sound device"), std::string::npos) << e;
  EXPECT_NE(e.find("the game runs silent"), std::string::npos) << e;
  EXPECT_EQ(e.find("ALSA lib"), std::string::npos) << e;
  fs::remove_all(dir);
}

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
