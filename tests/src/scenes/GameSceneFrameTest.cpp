#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "board/FoodController.h"
#include "platform/RecordedGlPlatform.h"
#include "render/Redraw.h"
#include "support/GameSceneFixture.h"

namespace {

using ff::GlEntry;

// The game scene drawn by the GL renderer into recorded GL calls.
struct GameSceneFrame : GameSceneFixture {
  ff::RecordedGlPlatform* gl = nullptr;
  std::unique_ptr<ff::HeadlessPlatform> MakePlatform() override {
    auto p = std::make_unique<ff::RecordedGlPlatform>(540, 960);
    gl = p.get();
    return p;
  }
  ff::GlRecorder& Recorder() { return gl->Recorder(); }
};

// A board at rest costs the GPU nothing (the battery of a phone left on the board), and
// a swipe draws again.
TEST_F(GameSceneFrame, BoardAtRestSendsNothingUntilSwiped) {
  ASSERT_TRUE(Settle());
  Recorder().Clear();
  Seconds(2);
  EXPECT_EQ(Recorder().Calls().size(), 0u);
  EXPECT_FALSE(gl->Gl().LastFrameDrawn());

  Swipe(Board().RootAt({0, 1})->GetNode().Position(), {1, 0});
  EXPECT_GT(Recorder().Count(GlEntry::glDrawRangeElements), 0u);
}

// A redrawn frame sends only what changes per frame: each piece drawn once from buffers
// already on the GPU, the UI's vertices streamed, no texture or buffer made or uploaded.
TEST_F(GameSceneFrame, RedrawnFrameReusesWhatIsOnTheGpu) {
  ASSERT_TRUE(Settle());
  gl->Gl().SetSkipStillFrames(false);
  app->RunFrames(1);
  Recorder().Clear();
  app->RunFrames(1);
  const ff::GlRecorder& r = Recorder();
  EXPECT_EQ(r.Count(GlEntry::glDrawRangeElements), 3u) << "the level's three pieces";
  EXPECT_GT(r.Count(GlEntry::glDrawElements), 0u) << "the HUD";
  EXPECT_EQ(r.Count(GlEntry::glBufferData), 2u) << "the UI's vertices and indices, once";
  for (GlEntry e : {GlEntry::glTexImage2D, GlEntry::glTexSubImage2D, GlEntry::glGenBuffers, GlEntry::glGenTextures,
                    GlEntry::glGenVertexArrays, GlEntry::glDeleteBuffers, GlEntry::glDeleteTextures})
    EXPECT_EQ(r.Count(e), 0u) << ff::GlEntryName(e);
  EXPECT_EQ(gl->Gl().DrawCalls(),
            static_cast<int>(r.Count(GlEntry::glDrawRangeElements) + r.Count(GlEntry::glDrawElements)));
}

// On a target that keeps its pixels, a flip redraws the parts around the moving stacks:
// scissored, the 2D from copies of only its triangles there, a small share of the screen
// (the HUD changing its shape, as the undo button does once there is a move, redraws whole).
TEST_F(GameSceneFrame, AFlipOnAKeptTargetRedrawsOnlyItsParts) {
  ASSERT_TRUE(Settle());
  gl->Gl().SetPreservesFrames(true);
  ff::Redraw::Request();
  app->RunFrames(1);
  EXPECT_EQ(gl->Gl().RedrawnPixels(), 540 * 960) << "the first frame on it is whole";
  int small = 0;
  Recorder().Clear();
  Swipe(Board().RootAt({0, 1})->GetNode().Position(), {1, 0});
  for (int i = 0; i < 8; ++i) {
    app->RunFrames(1);
    small += gl->Gl().LastFrameDrawn() && gl->Gl().RedrawnPixels() < 540 * 960 / 10;
  }
  EXPECT_GE(small, 5);
  const ff::GlRecorder& r = Recorder();
  EXPECT_GT(r.Count(GlEntry::glScissor), 0u);
  EXPECT_GT(r.Count(GlEntry::glDrawArrays), 0u) << "the 2D in parts";
}

}  // namespace
