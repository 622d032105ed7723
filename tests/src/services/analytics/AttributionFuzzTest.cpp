/*
 * Feeds randomly damaged links, JSON responses and profile files to the attribution code and
 * checks rules that must hold for any input, rather than exact results. Mutator makes the input,
 * which goes straight to CampaignAttribution or, as files and a launch link, into a headless app;
 * after each round ExpectWholeOrNothing looks at the stored keys. The tests share the default
 * Prefs, so each one opens it for itself first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "prefs/Prefs.h"
#include "services/ads/NetworkUtils.h"
#include "services/analytics/AppLinkService.h"
#include "services/analytics/CampaignAttribution.h"
#include "services/analytics/StatisticsController.h"
#include "support/FakeAnalyticsService.h"
#include "support/TempDir.h"

namespace {

// Random and mutated texts from a few seeds that look like real input.
struct Mutator {
  // A fixed seed makes the same build draw the same inputs on each run, so a failing round can be
  // reproduced.
  std::mt19937 rng;
  explicit Mutator(uint32_t seed) : rng(seed) {}
  std::string Next(const std::vector<std::string>& seeds, const std::vector<std::string>& tokens) {
    std::string s = seeds[rng() % seeds.size()];
    // One time in five the seed is dropped for 0 to 29 pieces, each a token or one random byte, so
    // an empty text can come up too.
    if (rng() % 5 == 0) {
      s.clear();
      for (int n = rng() % 30; n-- > 0;)
        s += rng() % 2 ? tokens[rng() % tokens.size()] : std::string(1, static_cast<char>(rng()));
      return s;
    }
    for (int m = 1 + rng() % 5; m-- > 0;) {
      // The modulo needs a size above zero, so an empty text is edited at 0; otherwise the
      // position stays below the size, as erase and insert require.
      const size_t at = s.empty() ? 0 : rng() % s.size();
      switch (rng() % 4) {
        case 0: if (!s.empty()) s[at] = static_cast<char>(rng()); break;
        case 1: s.erase(at, rng() % 8); break;
        case 2: s.insert(at, tokens[rng() % tokens.size()]); break;
        default: s.insert(at, std::string(rng() % 200, static_cast<char>('a' + rng() % 26))); break;
      }
    }
    return s;
  }
};

std::set<std::string> Files(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Every outcome is one of the three: nothing stored, or all three keys stored together.
void ExpectWholeOrNothing() {
  ff::Prefs& p = ff::Prefs::Default();
  const bool c = p.HasKey("campaign"), s = p.HasKey("source"), m = p.HasKey("medium");
  EXPECT_TRUE((c && s && m) || (!c && !s && !m));
}

TEST(AttributionFuzz, DeepLinksNeverCrashAndStoreWholeCampaignsOnly) {
  FakeAnalytics analytics;
  analytics.Ready();
  ff::Prefs::Default().OpenInMemory();
  Mutator mut(2024);
  const std::vector<std::string> seeds = {"flipfeast://open?utm_campaign=winter",
                                          "flipfeast://open?utm_campaign=a&medium=b;source=c#frag",
                                          "flipfeast://x?=&&;;==?utm_campaign==", "flipfeast://"};
  const std::vector<std::string> tokens = {"?", "&", ";", "=", "#", "%00", "utm_campaign", "medium", "\n", "'",
                                           "\"", "../", "\xc3", "\xff"};
  for (int i = 0; i < 20000; ++i) {
    // A stored campaign blocks later ones, so without this wipe only the first whole campaign
    // would reach the storing code; 20000 rounds give 400 fresh starts.
    if (i % 50 == 0) ff::Prefs::Default().DeleteAll();
    const std::string url = mut.Next(seeds, tokens);
    std::string why;
    const std::string checked = AppLinkService::CheckLink(url, why);
    EXPECT_TRUE(checked.empty() || checked == url);
    // A refused link is passed on as it is, so the query parsing also meets text that CheckLink
    // stops.
    CampaignAttribution::OnDeepLink(AppLinkResult{checked.empty() ? url : checked});
    ExpectWholeOrNothing();
  }
  // With no event at all, no link would have completed a campaign and the checks above would have
  // passed on empty storage.
  EXPECT_GT(analytics.events.size(), 0u);
}

TEST(AttributionFuzz, AttributionResponsesNeverCrash) {
  FakeAnalytics analytics;
  analytics.Ready();
  ff::Prefs::Default().OpenInMemory();
  Mutator mut(77);
  const std::vector<std::string> seeds = {
      R"({"attribution": {"campaign": "c", "network": "n", "tracker_id": "t"}})", R"({"attribution": "false"})",
      R"({"attribution": {"campaign": [1, {"x": null}], "network": 1e308, "tracker_id": true}})", "[]", ""};
  const std::vector<std::string> tokens = {"{", "}", "[", "]", ",", ":", "\"", "null", "\\u0000", "\\ud800", "1e999",
                                           "\"attribution\"", "\"false\"", "\xf0\x9f", "\xff"};
  testing::internal::CaptureStderr();  // a line for nearly every response
  for (int i = 0; i < 20000; ++i) {
    if (i % 50 == 0) ff::Prefs::Default().DeleteAll();
    // Leaves only this response's events, so that index 0 below belongs to it.
    analytics.events.clear();
    const std::string response = mut.Next(seeds, tokens);
    CampaignAttribution::OnAttributionResponse("attribution", response);
    ASSERT_FALSE(analytics.events.empty());
    EXPECT_EQ(analytics.events[0].name, "attribution-res");
    // Compared in bytes: the event may cut the response short but must not lengthen it.
    EXPECT_LE(analytics.events[0].Find("res")->text.size(), response.size());
    ExpectWholeOrNothing();
  }
  testing::internal::GetCapturedStderr();
}

// The files a player or installer leaves in the profile folder, filled with junk, read by
// real start-ups: nothing crashes and the folder gains only the game's own files.
TEST(AttributionFuzz, ProfileFilesOfAnyContentAreReadSafely) {
  FakeAnalytics analytics;
  TempDir dir("attribution-fuzz");
  ff::Prefs::Default().OpenDefault(dir.path.string(), "flipfeast");
  Mutator mut(5);
  const std::vector<std::string> seeds = {"flipfeast://open?utm_campaign=x\n",
                                          R"({"attribution": {"campaign": "c", "network": "n", "tracker_id": "t"}})"};
  const std::vector<std::string> tokens = {"\n", "\r", "\0", "flipfeast://", "../../etc/passwd", "{", "\""};
  const auto before = Files(dir.path);
  for (int i = 0; i < 60; ++i) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // app reads it.
    std::ofstream(dir.path / AppLinkService::kDeferredLinkFile, std::ios::binary) << mut.Next(seeds, tokens);
    std::ofstream(dir.path / "attribution.json", std::ios::binary) << mut.Next(seeds, tokens);
    AppLinkService::Reset();
    AppLinkService::SetLaunchLink(mut.Next(seeds, tokens));
    ff::App app(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>());
    app.Scenes().Register("S", [](ff::Scene& s) { s.CreateNode("stats")->AddComponent<StatisticsController>(); });
    testing::internal::CaptureStderr();
    app.Scenes().LoadScene("S");
    analytics.Ready();
    app.RunFrames(3);
    testing::internal::GetCapturedStderr();
    // Prefs is not wiped between rounds, so once a whole campaign is stored, later rounds check
    // that it stays whole.
    ExpectWholeOrNothing();
  }
  std::set<std::string> after = Files(dir.path);
  for (const char* own : {"deferred_link.txt", "attribution.json"}) after.erase(own);
  // The prefix also admits the files SQLite keeps beside a database, such as prefs.db-wal.
  for (const auto& name : after) EXPECT_TRUE(before.count(name) || name.rfind("prefs.db", 0) == 0) << name;
  AppLinkService::Reset();
  // Takes the shared Prefs off the folder before dir goes out of scope.
  ff::Prefs::Default().OpenInMemory();
}

}  // namespace
