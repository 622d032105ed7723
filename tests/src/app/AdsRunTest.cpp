#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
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
