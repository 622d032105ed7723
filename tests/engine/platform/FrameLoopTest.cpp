#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <sqlite3.h>

#include "core/Log.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Platform.h"
#include "prefs/Prefs.h"
#include "render/Renderer.h"
#include "support/TempDir.h"

namespace ff {
namespace {

// A windowed platform on a pretend clock: each frame's work takes 10 ms, and sleeps are
// kept.
struct PacedPlatform : Platform {
  double now = 0;
  std::vector<double> sleeps;
  NullRenderer renderer;
  bool PollEvents(Input&) override {
    now += 0.010;
    return true;
  }
  bool Headless() const override { return false; }
  int ScreenWidth() const override { return 540; }
  int ScreenHeight() const override { return 960; }
  float Dpi() const override { return 160; }
  double Now() const override { return now; }
  void SleepFor(double seconds) override {
    sleeps.push_back(seconds);
    now += seconds;
  }
  Renderer& GetRenderer() override { return renderer; }
};

// Thirty frames a second by sleeping the rest of each frame, but a run of N frames ends
// when the Nth is drawn (a start-up measured with --frames 1 is not a frame longer).
TEST(FrameLoop, SleepsOutEachFrameButTheLast) {
  AppOptions o;
  o.frames = 3;
  auto owned = std::make_unique<PacedPlatform>();
  PacedPlatform& platform = *owned;
  App app(o, std::move(owned));
  app.Scenes().Register("T", [](Scene&) {});
  app.Scenes().LoadScene("T");
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.GetClock().FrameCount(), 3);
  ASSERT_EQ(platform.sleeps.size(), 2u);
  for (double s : platform.sleeps) EXPECT_NEAR(s, 1.0 / 30 - 0.010, 1e-9);
}

// Profile changes held while another program locked the file reach it on a later frame,
// with no further change needed to carry them.
TEST(FrameLoop, HeldProfileChangesAreWrittenOnALaterFrame) {
  TempDir dir("frameloop-prefs");
  const std::string path = (dir.path / "prefs.db").string();
  std::string log;
  Log::SetCapture(&log);
  Prefs& prefs = Prefs::Default();
  ASSERT_TRUE(prefs.Open(path));
  App app(AppOptions{}, std::make_unique<HeadlessPlatform>());
  sqlite3* locker = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &locker), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  prefs.SetInt("userPassLevel", 9);
  app.RunFrames(15);
  EXPECT_TRUE(prefs.HasUnsavedChanges());
  sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(locker);
  app.RunFrames(15);
  EXPECT_FALSE(prefs.HasUnsavedChanges()) << log;
  prefs.Close();
  Log::SetCapture(nullptr);
  Prefs check;
  ASSERT_TRUE(check.Open(path));
  EXPECT_EQ(check.GetInt("userPassLevel"), 9);
}

}  // namespace
}  // namespace ff
