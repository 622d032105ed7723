/*
 * Exercises the shared AudioSystem on its silent backend, on SDL's dummy driver and inside a
 * headless app. The system is one instance for the whole process, so the fixture puts it back on
 * the silent backend with an empty play log around each test, and tests that change the volume or
 * the driver variable undo that themselves. Silent voices age by frame time, passed to Update
 * directly or by the app's frame loop. Opening a device in the background also depends on a worker
 * running in real time, so that test waits with a time limit.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "audio/AudioClip.h"
#include "audio/AudioSystem.h"
#include "core/Log.h"

namespace {

// SetUp installs the clip maker anew for each test, so a test may replace or remove it without
// affecting the next one in this fixture.
class AudioSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio().UseSilent();
    audio().ClearPlayLog();
    // The engine knows one sound here: "flip", a quarter second of a 440 Hz square.
    audio().SetClipMaker([](const std::string& name, std::string& error) -> std::shared_ptr<ff::AudioClip> {
      if (name != "flip") {
        error = "no sound named " + name;
        return nullptr;
      }
      std::vector<int16_t> samples(11025);
      // The sign flips every 50 samples, so a period is 100 samples and 44100 / 100 gives 441
      // periods a second.
      for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 50) % 2 ? 8000 : -8000;
      return ff::AudioClip::FromSamples("made elsewhere", std::move(samples), 44100, 1);
    });
  }
  void TearDown() override {
    audio().UseSilent();
    audio().ClearPlayLog();
    // Tests point the capture at a local string, so it must be detached before later code logs
    // anything.
    ff::Log::SetCapture(nullptr);
  }
  static ff::AudioSystem& audio() { return ff::AudioSystem::Instance(); }
  // One second at 1 kHz.
  std::shared_ptr<ff::AudioClip> clip_ = ff::AudioClip::FromSamples("beep", std::vector<int16_t>(1000), 1000, 1);
};

TEST_F(AudioSystemTest, SilentBackendCountsPlaysByClipName) {
  auto other = ff::AudioClip::FromSamples("boop", std::vector<int16_t>(10), 1000, 1);
  audio().Play(*clip_);
  audio().Play(*other);
  audio().Play(*clip_);
  EXPECT_EQ(audio().PlayCount("beep"), 2);
  EXPECT_EQ(audio().PlayCount("boop"), 1);
  EXPECT_EQ(audio().PlayCount("never"), 0);
  EXPECT_EQ(audio().TotalPlays(), 3);
  EXPECT_EQ(audio().RecentPlays(), (std::deque<std::string>{"beep", "boop", "beep"}));
  audio().ClearPlayLog();
  EXPECT_EQ(audio().TotalPlays(), 0);
  EXPECT_EQ(audio().PlayCount("beep"), 0);
  EXPECT_TRUE(audio().RecentPlays().empty());
}

TEST_F(AudioSystemTest, RecentPlaysKeepTheLastOnesOldestFirst) {
  auto other = ff::AudioClip::FromSamples("boop", std::vector<int16_t>(10), 1000, 1);
  // Plays one more than the log holds, beep on even turns and boop on odd ones. Dropping turn 0
  // leaves boop in front; the last turn is number kRecentPlays, so expecting beep at the back
  // relies on that constant being even.
  for (size_t i = 0; i < ff::AudioSystem::kRecentPlays + 1; ++i) audio().Play(i % 2 ? *other : *clip_);
  const std::deque<std::string> recent = audio().RecentPlays();
  ASSERT_EQ(recent.size(), ff::AudioSystem::kRecentPlays);
  EXPECT_EQ(recent.front(), "boop");  // the first beep fell out
  EXPECT_EQ(recent.back(), "beep");
}

TEST_F(AudioSystemTest, SilentVoicePlaysForTheClipLengthOfFrameTime) {
  const ff::VoiceId v = audio().Play(*clip_);
  ASSERT_NE(v, 0u);
  // 29 frames make 0.967 s, just short of the one-second clip. The two further frames reach 1.033
  // s, so the result does not hang on rounding at exactly 30.
  for (int frame = 0; frame < 29; ++frame) audio().Update(1.0f / 30);
  EXPECT_TRUE(audio().IsPlaying(v));
  audio().Update(1.0f / 30);
  audio().Update(1.0f / 30);
  EXPECT_FALSE(audio().IsPlaying(v));
}

TEST_F(AudioSystemTest, StopEndsOnlyThatVoice) {
  // The same clip played twice gives two voices with their own ids, so stopping one leaves the
  // other sounding. Id 0 stands for no voice and never counts as playing.
  const ff::VoiceId a = audio().Play(*clip_), b = audio().Play(*clip_);
  EXPECT_NE(a, b);
  audio().Stop(a);
  EXPECT_FALSE(audio().IsPlaying(a));
  EXPECT_TRUE(audio().IsPlaying(b));
  EXPECT_FALSE(audio().IsPlaying(0));
  audio().StopAll();
  EXPECT_FALSE(audio().IsPlaying(b));
}

TEST_F(AudioSystemTest, MutedPlaysAreStillCounted) {
  audio().SetMasterVolume(0);
  audio().Play(*clip_);
  // The volume belongs to the shared system and would otherwise stay at zero for later tests.
  audio().SetMasterVolume(1);
  EXPECT_EQ(audio().PlayCount("beep"), 1);
}

TEST_F(AudioSystemTest, WithoutADeviceFallsBackToSilentWithOneLogLine) {
  // An audio driver that does not exist stands in for a machine without sound.
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards the old
  // pointer is just compared with null, to tell an unset variable from an empty one.
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string log;
  ff::Log::SetCapture(&log);
  EXPECT_FALSE(audio().OpenDevice());
  EXPECT_TRUE(audio().IsSilent());
  // Counting newlines counts log lines: the fallback must be reported, but once.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("no sound device"), std::string::npos) << log;
  old ? setenv("SDL_AUDIODRIVER", saved.c_str(), 1) : unsetenv("SDL_AUDIODRIVER");
  // Sounds still "play" and are counted.
  audio().Play(*clip_);
  EXPECT_EQ(audio().PlayCount("beep"), 1);
}

TEST_F(AudioSystemTest, ClipsAreMadeOnceByNameAndAMissingOneIsReportedOnce) {
  std::string log;
  ff::Log::SetCapture(&log);
  const auto flip = audio().Clip("flip");
  ASSERT_TRUE(flip);
  EXPECT_EQ(flip->Name(), "flip") << "named as asked, whatever the maker called it";
  // The second request returns the same object, so the clip is shared rather than made again.
  EXPECT_EQ(audio().Clip("flip"), flip);
  EXPECT_EQ(audio().Clip("no-such-clip"), nullptr);
  // Asked for twice on purpose: the single log line expected below shows that the failure is
  // remembered as well.
  EXPECT_EQ(audio().Clip("no-such-clip"), nullptr);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("no sound named no-such-clip"), std::string::npos) << log;
  // Without emptying the cache "flip" would be served from it, and the removed maker would go
  // unnoticed.
  audio().ClearClipCache();
  log.clear();
  audio().SetClipMaker(nullptr);
  EXPECT_EQ(audio().Clip("flip"), nullptr);
  EXPECT_NE(log.find("nothing makes clips"), std::string::npos) << log;
  // The cache is shared too, so what this test left in it is dropped before the next one.
  audio().ClearClipCache();
}

}  // namespace

namespace {

TEST_F(AudioSystemTest, DeviceBackendPlaysStopsAndReplacesVoices) {
  // SDL's dummy driver is a real device that discards what it mixes: the device path
  // runs end to end with no sound card.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(audio().OpenDevice());
  EXPECT_FALSE(audio().IsSilent());
  EXPECT_EQ(audio().Backend().Name(), "SDL audio");
  auto flip = audio().Clip("flip");
  ASSERT_TRUE(flip);
  const ff::VoiceId a = audio().Play(*flip);
  ASSERT_NE(a, 0u);
  EXPECT_TRUE(audio().IsPlaying(a));
  audio().Stop(a);
  EXPECT_FALSE(audio().IsPlaying(a));
  // More sounds than mixer channels: the newest still plays.
  ff::VoiceId last = 0;
  // With the first play these 40 make the 41 counted below. Plays are counted even when an older
  // voice had to give way.
  for (int i = 0; i < 40; ++i) last = audio().Play(*flip);
  EXPECT_NE(last, 0u);
  EXPECT_TRUE(audio().IsPlaying(last));
  EXPECT_EQ(audio().PlayCount("flip"), 41);
  audio().Shutdown();
  EXPECT_TRUE(audio().IsSilent());
  // The clip outlives the device; playing it again on the silent backend is fine.
  EXPECT_NE(audio().Play(*flip), 0u);
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace

#include "audio/AudioSource.h"
#include "scene/Node.h"

namespace {

// The clip lasts one second. 20 frames, a restart and 20 more are 1.33 s after the first start but
// 0.67 s after the second, so the source still plays. 11 more make 31 frames since the restart,
// 1.03 s, and it has ended.
TEST_F(AudioSystemTest, SourcePlayRestartsFromTheBeginning) {
  ff::Node node("speaker");
  auto* source = node.AddComponent<ff::AudioSource>(clip_, 0.5f);
  source->Play();
  for (int i = 0; i < 20; ++i) audio().Update(1.0f / 30);
  source->Play();  // cut and restarted: a full second again from here
  for (int i = 0; i < 20; ++i) audio().Update(1.0f / 30);
  EXPECT_TRUE(source->IsPlaying());
  for (int i = 0; i < 11; ++i) audio().Update(1.0f / 30);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(audio().PlayCount("beep"), 2);
}

TEST_F(AudioSystemTest, SourceStopsAndIgnoresPlayWhileInactive) {
  ff::Node node("speaker");
  auto* source = node.AddComponent<ff::AudioSource>(clip_);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());

  // Two separate reasons to ignore Play are tried: first the source is disabled on an active node,
  // then it is enabled on an inactive one. The count of 1 shows that neither attempt reached the
  // audio system.
  source->SetEnabled(false);
  source->Play();
  node.SetActive(false);
  source->SetEnabled(true);
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(audio().PlayCount("beep"), 1);

  ff::AudioSource empty;
  empty.Play();  // no clip, no node: nothing happens
  EXPECT_FALSE(empty.IsPlaying());
}

TEST_F(AudioSystemTest, DestroyedSourceStopsItsSound) {
  ff::VoiceId before = audio().Play(*clip_), own = 0;
  {
    // The inner scope ends the node's life, and its source's with it, while the test goes on. The
    // voice id is copied out first because the source cannot be asked afterwards.
    ff::Node node("speaker");
    auto* source = node.AddComponent<ff::AudioSource>(clip_);
    source->Play();
    own = source->Voice();
    EXPECT_TRUE(audio().IsPlaying(own));
  }
  EXPECT_FALSE(audio().IsPlaying(own));
  // Only the source's own voice was stopped; a voice started elsewhere plays on.
  EXPECT_TRUE(audio().IsPlaying(before));
  EXPECT_EQ(audio().TotalPlays(), 2);
  audio().StopAll();
}

}  // namespace

#include "platform/App.h"
#include "platform/HeadlessPlatform.h"

namespace {

// Nothing here calls Update: the voice can only age if the app's frame loop passes its frame time
// on to the audio system.
TEST_F(AudioSystemTest, FrameLoopEndsSilentVoicesOnTime) {
  ff::App app{ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>()};
  const ff::VoiceId v = audio().Play(*clip_);  // one second
  app.RunFrames(29);
  EXPECT_TRUE(audio().IsPlaying(v));
  app.RunFrames(2);
  EXPECT_FALSE(audio().IsPlaying(v));
}

}  // namespace

#include <atomic>
#include <chrono>
#include <thread>

#include "audio/SdlAudioBackend.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"

namespace {

// Frames until the background opening is handed over, five seconds of real time at most
// (the worker runs on real time; the frames are the app's).
bool RunUntilOpened(ff::App& app) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ff::AudioSystem::Instance().OpeningInBackground() && std::chrono::steady_clock::now() < end) {
    // Both steps are needed: the hand-over happens in a frame, and the sleep gives the worker real
    // time to finish.
    app.RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // False means the time ran out, so callers must check it before relying on the device.
  return !ff::AudioSystem::Instance().OpeningInBackground();
}

// Follows one background opening from request to hand-over. Clips can be requested and played at
// once, the probe waits until the first frame is over, and the backend changes during a later
// frame. Clip pointers given out early must stay valid and get their samples by then.
TEST_F(AudioSystemTest, BackgroundOpeningProbesAfterTheFirstFrameAndHandsOverAtAFrameStart) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ff::App app(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>());
  // Atomic because the probe sets it from the worker while the test reads it on its own thread.
  std::atomic<bool> probed{false};
  std::string log;
  ff::Log::SetCapture(&log);
  audio().OpenDeviceInBackground({"flip", "no-such-clip"}, [&](std::string& error) -> std::unique_ptr<ff::AudioBackend> {
    probed = true;
    return ff::SdlAudioBackend::OpenOnWorker(error);
  });
  const auto flip = audio().Clip("flip");
  ASSERT_TRUE(flip) << "handed out at once, its samples come later";
  app.RunFrames(1);
  EXPECT_FALSE(probed) << "the first frame is drawn before the device is probed";
  audio().Play(*flip);  // before the hand-over: counted, not heard
  EXPECT_TRUE(audio().IsSilent());

  ASSERT_TRUE(RunUntilOpened(app));
  EXPECT_EQ(audio().Backend().Name(), "SDL audio");
  // Still the same object, so whoever took the clip before the hand-over holds the one that now
  // has samples.
  EXPECT_EQ(audio().Clip("flip"), flip);
  EXPECT_GT(flip->FrameCount(), 0u);
  EXPECT_NE(audio().Play(*flip), 0u);
  // One play before the hand-over and one after it: changing the backend does not reset the log.
  EXPECT_EQ(audio().PlayCount("flip"), 2);
  EXPECT_EQ(audio().Clip("no-such-clip"), nullptr);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "the missing clip, once: " << log;
  audio().Shutdown();
  audio().ClearClipCache();
  unsetenv("SDL_AUDIODRIVER");
}

// A run that ends before its second frame (--frames 1) never probes the device and does
// not wait for it.
TEST_F(AudioSystemTest, ShutdownBeforeTheProbeDropsTheBackgroundOpening) {
  ff::App app(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>());
  std::atomic<bool> probed{false};
  audio().OpenDeviceInBackground({"flip"}, [&](std::string&) -> std::unique_ptr<ff::AudioBackend> {
    probed = true;
    return nullptr;
  });
  app.RunFrames(1);
  audio().Shutdown();
  EXPECT_FALSE(audio().OpeningInBackground());
  EXPECT_FALSE(probed);
  EXPECT_TRUE(audio().IsSilent());
  // Runs past the frame in which the probe would have been due, so a request that survived the
  // shutdown would show here.
  app.RunFrames(2);  // nothing is handed over after the shutdown
  EXPECT_TRUE(audio().IsSilent());
  // The dropped opening had been asked for "flip" too. An empty clip left in the cache by it would
  // be returned here without sound.
  ASSERT_TRUE(audio().Clip("flip"));
  EXPECT_GT(audio().Clip("flip")->FrameCount(), 0u) << "made again, not left empty";
  audio().ClearClipCache();
}

}  // namespace
