#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "prefs/Prefs.h"
#include "services/analytics/AnalyticsLogReader.h"
#include "support/TempDir.h"

namespace {

int Game(const std::string& args) {
  const int raw = std::system((std::string(FF_BINARY_DIR) + "/flipfeast " + args + " >/dev/null 2>&1").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::vector<AnalyticsLogReader::Event> Events(const TempDir& dir) {
  std::vector<AnalyticsLogReader::Event> events;
  std::vector<AnalyticsLogReader::UserProperty> properties;
  std::string error;
  EXPECT_TRUE(AnalyticsLogReader::Read((dir.path / "analytics.db").string(), events, properties, error)) << error;
  return events;
}

// Autoplay closes interstitials and watches (or skips) videos through the cards' buttons.
TEST(AdsRun, AutoplayWithAdsThatAlwaysFillShowsInterstitialsAndVideos) {
  TempDir dir("ads-autoplay");
  ASSERT_EQ(Game("--headless --autoplay --levels 12 --seed 5 --ads fill --profile '" + dir.path.string() + "'"), 0);
  std::map<std::string, int> shows;
  int skips = 0;
  for (const auto& e : Events(dir)) {
    if (e.name == "brisk_ad_event" && e.Find("event_type")->text == "show") ++shows[e.Find("ad_type")->text];
    if (e.name == "game_finish" && e.Find("status")->text == "skip") ++skips;
  }
  EXPECT_GE(shows["inter"], 10);  // every level from the third on
  EXPECT_GE(shows["reward"], 2);
  EXPECT_GE(skips, 1);
}

struct AutoplayAdsCase {
  const char* name;
  const char* mode;
  bool adsRemoved;
};

class AutoplayAds : public ::testing::TestWithParam<AutoplayAdsCase> {};

// Whatever the ads do, autoplay plays its levels to the end: a video that cannot come is
// declined, not waited for. A level is said to be skipped only when it was, and then has
// no line of moves; a skip video closed early leaves the level to be won by play.
TEST_P(AutoplayAds, TwelveLevelsEndAndEachSkipIsSaidOnceWhenItHappens) {
  const AutoplayAdsCase& c = GetParam();
  TempDir dir(std::string("ads-autoplay-") + c.name);
  if (c.adsRemoved) {
    ff::Prefs prefs;
    ASSERT_TRUE(prefs.Open((dir.path / "prefs.db").string()));
    prefs.SetInt("adremoved", 1);
  }
  // The frame cap (about three times what the slowest mode needs) turns a wait for ever into a failure.
  const std::string cmd = std::string(FF_BINARY_DIR) +
                          "/flipfeast --headless --autoplay --levels 12 --seed 7 --frames 30000 --ads " + c.mode +
                          " --profile '" + dir.path.string() + "' 2>/dev/null";
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof(buf), p)) out.append(buf, n);
  const int raw = ::pclose(p);
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << out;

  std::map<int, int> won, skipped;  // level -> lines
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    int level = 0;
    char rest[64] = "";
    if (std::sscanf(l.c_str(), "level %d: %63[^\n]", &level, rest) != 2) continue;
    ++(std::string(rest) == "skipped by the video button" ? skipped : won)[level];
  }
  EXPECT_EQ(won.size(), 12u) << out;
  std::map<int, int> skipsLogged;
  std::vector<int> skipAsked;
  int rewardShows = 0;
  for (const auto& e : Events(dir)) {
    if (e.name == "game_finish" && e.Find("status")->text == "skip") ++skipsLogged[std::stoi(e.Find("stage")->text)];
    if (e.name == "game_video_button_click" && e.Find("name")->text == "skip")
      skipAsked.push_back(std::stoi(e.Find("stage")->text));
    rewardShows += e.name == "brisk_ad_event" && e.Find("ad_type")->text == "reward" &&
                   e.Find("event_type")->text == "show";
  }
  EXPECT_EQ(skipped, skipsLogged) << out;
  for (const auto& [level, lines] : won) {
    EXPECT_EQ(lines, 1) << level;
    EXPECT_FALSE(skipped.count(level)) << "level " << level << " said skipped and won\n" << out;
  }
  if (std::string(c.mode) == "none" || c.adsRemoved) {
    EXPECT_EQ(rewardShows, 0);
  }
  // This run asks for a skip three times; with the hints' videos (levels 3, 6, 9 and 12)
  // in the count, the videos of the skips on 8 and 12 are among those closed early.
  if (std::string(c.name) == "fill") {
    EXPECT_EQ(skipAsked, (std::vector<int>{4, 8, 12}));
    EXPECT_EQ(skipped.size(), 1u);
    EXPECT_EQ(won.count(8), 1u);
    EXPECT_EQ(won.count(12), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, AutoplayAds,
                         ::testing::Values(AutoplayAdsCase{"fill", "fill", false},
                                           AutoplayAdsCase{"house", "house", false},
                                           AutoplayAdsCase{"none", "none", false},
                                           AutoplayAdsCase{"removed", "fill", true}),
                         [](const auto& info) { return info.param.name; });

TEST(AdsRun, TheFirstDeepLinkedCampaignIsStoredOnceForGood) {
  TempDir dir("ads-link");
  const std::string profile = " --profile '" + dir.path.string() + "'";
  ASSERT_EQ(Game("--headless --frames 90" + profile + " 'flipfeast://open?utm_campaign=winter'"), 0);
  ASSERT_EQ(Game("--headless --frames 90" + profile + " --open 'flipfeast://open?utm_campaign=spring'"), 0);
  int confirms = 0;
  for (const auto& e : Events(dir)) confirms += e.name == "custom_attribution_confirm";
  EXPECT_EQ(confirms, 1);
  ff::Prefs prefs;
  ASSERT_TRUE(prefs.Open((dir.path / "prefs.db").string()));
  EXPECT_EQ(prefs.GetString("campaign"), "winter");
  EXPECT_EQ(prefs.GetString("source"), "fb");
  EXPECT_EQ(prefs.GetString("medium"), "cpc");
}

}  // namespace
