/*
 * Follows a campaign from a deep link, an attribution response or a profile file to three stored
 * keys, the matching user properties and one confirm event, and pins down what is refused on the
 * way. The first group calls CampaignAttribution directly on in-memory Prefs, a table tries
 * CheckLink alone, and the last group starts a headless app whose StatisticsController sets the
 * work going. Prefs::Default and AppLinkService hold state that outlives a single app, so the
 * fixtures set back what they use, while stored keys carry over between runs within one test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>

#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "prefs/Prefs.h"
#include "services/analytics/AppLinkService.h"
#include "services/analytics/CampaignAttribution.h"
#include "services/analytics/LocalAttributionService.h"
#include "services/analytics/StatisticsController.h"
#include "support/FakeAnalyticsService.h"
#include "support/TempDir.h"

namespace {

using Map = std::map<std::string, std::string>;

// Works without an app: Prefs is emptied and analytics made ready before each test body, so a test
// can look at the results right after its call.
struct Attribution : ::testing::Test {
  FakeAnalytics analytics;
  void SetUp() override {
    ff::Prefs::Default().OpenInMemory();
    ff::Prefs::Default().DeleteAll();
    analytics.Ready();
  }
  // Holds only the keys that exist, so comparing it with a whole Map also catches a missing key or
  // a half-stored campaign.
  Map Stored() {
    Map m;
    for (const char* k : {"campaign", "source", "medium"})
      if (ff::Prefs::Default().HasKey(k)) m[k] = ff::Prefs::Default().GetString(k);
    return m;
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : analytics.events) n += e.name == name;
    return n;
  }
  // Goes around CheckLink, so a test can pass text that the check would refuse, such as an empty
  // link.
  static void Link(const std::string& url) { CampaignAttribution::OnDeepLink(AppLinkResult{url}); }
};

TEST_F(Attribution, ALinkWithOnlyACampaignIsCompletedAndConfirmedOnce) {
  Link("flipfeast://open?utm_campaign=x");
  EXPECT_EQ(Stored(), (Map{{"campaign", "x"}, {"source", "fb"}, {"medium", "cpc"}}));
  // The properties carry a utm_ prefix that the stored keys lack, and their order is compared as
  // well.
  EXPECT_EQ(analytics.properties, (std::vector<std::pair<std::string, std::string>>{
                                      {"utm_campaign", "x"}, {"utm_source", "fb"}, {"utm_medium", "cpc"}}));
  ASSERT_EQ(analytics.Names(), std::vector<std::string>{"custom_attribution_confirm"});
  const auto& e = analytics.events[0];
  EXPECT_EQ(e.Keys(), (std::vector<std::string>{"campaign", "source", "medium", "delay"}));
  // Only the kind is compared, as the value depends on timing.
  EXPECT_EQ(e.Find("delay")->kind, AnalyticsParameter::Kind::Double);
  // The first complete campaign wins.
  Link("flipfeast://open?utm_campaign=y&medium=email");
  EXPECT_EQ(Stored()["campaign"], "x");
  EXPECT_EQ(Count("custom_attribution_confirm"), 1);
  EXPECT_EQ(analytics.properties.size(), 3u);
}

TEST_F(Attribution, LinksThatDoNotCompleteACampaignStoreNothing) {
  // A medium that is absent gets the default cpc, as the test above shows, but one that is given
  // and empty does not: "medium=" leaves the campaign incomplete, so nothing is stored.
  for (const char* url : {"", "flipfeast://open", "flipfeast://open?campaign_id=5", "flipfeast://open?utm_campaign=",
                          "flipfeast://open?utm_campaign=a&medium=",
                          // No "?" before the fragment: no query at all.
                          "flipfeast://open&utm_campaign=nq", "flipfeast://open#frag?utm_campaign=frag",
                          "flipfeast://utm_campaign=bare"})
    Link(url);
  EXPECT_TRUE(Stored().empty());
  EXPECT_TRUE(analytics.events.empty());
  // A given medium and source: the source is always the link service's own.
  Link("flipfeast://open?utm_campaign=a&medium=email&source=tv");
  EXPECT_EQ(Stored(), (Map{{"campaign", "a"}, {"source", "fb"}, {"medium", "email"}}));
}

TEST_F(Attribution, TheQueryRunsFromTheFirstQuestionMarkToTheFragment) {
  // The value keeps the second "?" because only the first one opens the query, and it ends at "#",
  // so utm_campaign=t behind the fragment mark is not seen.
  Link("flipfeast://open?utm_campaign=q?r#s?utm_campaign=t");
  EXPECT_EQ(Stored()["campaign"], "q?r");
}

TEST_F(Attribution, AnExistingStoredKeyBlocksEveryLaterCampaign) {
  for (const char* key : {"campaign", "source", "medium"}) {
    ff::Prefs::Default().DeleteAll();
    ff::Prefs::Default().SetString(key, "old");
    // All three parts are given, so the one old key is the only thing that can stop this campaign;
    // a lone "medium" blocks it just as "campaign" does.
    CampaignAttribution::Attribution({{"campaign", "c"}, {"source", "s"}, {"medium", "m"}});
    EXPECT_EQ(Stored(), (Map{{key, "old"}})) << key;
  }
  // Nothing is cleared inside the loop, so this covers all three rounds: a blocked campaign is not
  // reported either.
  EXPECT_TRUE(analytics.events.empty());
  EXPECT_TRUE(analytics.properties.empty());
}

TEST_F(Attribution, TheResponseEventKeepsAtMost99Characters) {
  struct Case {
    std::string response, res;
  };
  // Shows that the limit counts characters, not bytes: 100 of these are 200 bytes and are cut to
  // 99, which is 198 bytes. A cut at 99 bytes would keep 49 of them and half of the next.
  const std::string u = "\xc3\xa9";  // one character, two bytes
  const Case cases[] = {
      {std::string(99, 'a'), std::string(99, 'a')},
      {std::string(100, 'a'), std::string(99, 'a')},
      {std::string(250, 'b'), std::string(99, 'b')},
      {"", ""},
      {[&] { std::string s; for (int i = 0; i < 100; ++i) s += u; return s; }(),
       [&] { std::string s; for (int i = 0; i < 99; ++i) s += u; return s; }()},
  };
  for (const Case& c : cases) {
    analytics.events.clear();
    CampaignAttribution::OnAttributionResponse("attribution", c.response);
    // None of these responses is JSON, yet each one is logged, and no confirm event follows.
    ASSERT_EQ(analytics.Names(), std::vector<std::string>{"attribution-res"});
    EXPECT_EQ(analytics.events[0].Find("res")->text, c.res) << c.response.size();
  }
}

TEST_F(Attribution, AResponseGivesItsCampaignOnlyAsThreeUsableTexts) {
  struct Case {
    std::string response;
    const char* line;  // what the one line on stderr says; null: no line
  };
  // One character over the limit. The expected line below spells the limit out as 2048, so a
  // change of kMaxLinkLength has to change that text too.
  const std::string longText(AppLinkService::kMaxLinkLength + 1, 'a');
  const Case cases[] = {
      {R"({"attribution": "false", "campaign": "x"})", nullptr},
      {R"({"attribution": false})", nullptr},
      {R"({"attribution": {"campaign": "x", "network": "n"}})", "\"tracker_id\": missing"},
      {R"({"attribution": {"campaign": "", "network": "n", "tracker_id": "t"}})", "\"campaign\": empty"},
      {R"({"attribution": {"campaign": {"a":1}, "network": "n", "tracker_id": "t"}})", "\"campaign\": a JSON object"},
      {R"({"attribution": {"campaign": "c", "network": [1,2], "tracker_id": "t"}})", "\"network\": a JSON array"},
      {R"({"attribution": {"campaign": "c", "network": "n", "tracker_id": true}})", "\"tracker_id\": a JSON boolean"},
      {R"({"attribution": {"campaign": "c", "network": "n", "tracker_id": 42}})", "\"tracker_id\": a JSON number"},
      {R"({"attribution": {"campaign": null, "network": "n", "tracker_id": "t"}})", "\"campaign\": a JSON null"},
      {R"({"attribution": {"campaign": "a\u0001\n\u001b[31mred", "network": "n", "tracker_id": "t"}})",
       "\"campaign\": holds a control character"},
      {R"({"attribution": {"campaign": "c", "network": "\u009b2J", "tracker_id": "t"}})",
       "\"network\": holds a control character"},
      {R"({"attribution": {"campaign": "c", "network": "n", "tracker_id": ")" + longText + R"("}})",
       "\"tracker_id\": longer than 2048 characters"},
      {R"({"attribution": "true"})", "\"attribution\" is neither an object nor \"false\""},
      {R"({"attribution": ["c", "n", "t"]})", "\"attribution\" is neither an object nor \"false\""},
      {R"({"other": 1})", "no \"attribution\""},
      {R"([{"attribution": {"campaign": "c", "network": "n", "tracker_id": "t"}}])", "not a JSON object"},
      {R"({"attribution": {"campaign": "c", "network": "n", "tra)", "not JSON"},
      {"not json", "not JSON"},
      {R"({"attribution": ")" + longText, "not JSON"},  // the line quotes none of it whole
      {"{\"attribution\": {\"campaign\": \"\xff\"}}", "not JSON"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    CampaignAttribution::OnAttributionResponse("attribution", c.response);
    const std::string err = testing::internal::GetCapturedStderr();
    // Some responses are over 2000 characters long, so the trace shows only their start.
    SCOPED_TRACE(c.response.substr(0, 120));
    // The text "false" and the boolean false both mean that there is no campaign, which is a
    // normal answer and leaves stderr empty.
    if (!c.line) {
      EXPECT_EQ(err, "");
      continue;
    }
    EXPECT_EQ(err.rfind("flipfeast: attribution response: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.line), std::string::npos) << err;
    // On an empty text this check alone would pass, since npos equals a size of 0 minus 1; the
    // prefix check above is what catches that.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // exactly one line
    // Holds for the responses of over 2000 characters too, so the line may quote only a part of
    // its input.
    EXPECT_LT(err.size(), 300u) << err;
  }
  // Storage is not wiped between the cases, so a campaign stored by any of them would show up
  // here.
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(Count("attribution-res"), static_cast<int>(std::size(cases)));
  EXPECT_EQ(Count("custom_attribution_confirm"), 0);
  // A good response after all the refused ones still goes through. It shows the mapping as well:
  // network becomes source and tracker_id becomes medium. The text "42" is usable where the number
  // 42 above was not, and the JSON escape is stored as its two UTF-8 bytes.
  CampaignAttribution::OnAttributionResponse(
      "attribution", R"({"attribution": {"campaign": "spring", "network": "vid\u00e9o", "tracker_id": "42"}})");
  EXPECT_EQ(Stored(), (Map{{"campaign", "spring"}, {"source", "vid\xc3\xa9o"}, {"medium", "42"}}));
  EXPECT_EQ(Count("custom_attribution_confirm"), 1);
}

TEST(AppLinks, OnlyFlipfeastLinksPass) {
  struct Case {
    std::string url;
    bool ok;
  };
  const Case cases[] = {
      {"flipfeast://open?utm_campaign=winter", true},
      {"FlipFeast://open", true},
      {"flipfeast://", true},
      {"https://example.org/?utm_campaign=x", false},
      {"flipfeast:open", false},
      {"flipfeast://open?a=\n", false},
      {std::string("flipfeast://a\0b", 15), false},
      {"flipfeast://" + std::string(AppLinkService::kMaxLinkLength, 'a'), false},
      {"", false},
      {"flipfeast://open?utm_campaign=cr\xc3\xa8me-\xe2\x82\xac-\xf0\x9f\x8d\x94", true},
      {"flipfeast://open?utm_campaign=\x1b[31m", false},
      {"flipfeast://open?utm_campaign=\xc2\x9b" "2J", false},  // C1 control
      {"flipfeast://open?utm_campaign=\xff", false},
      {"flipfeast://open?utm_campaign=\xc0\xaf", false},      // overlong "/"
      {"flipfeast://open?utm_campaign=\xed\xa0\x80", false},  // surrogate
      {"flipfeast://open?utm_campaign=\xf4\x90\x80\x80", false},  // past U+10FFFF
      {"flipfeast://open?utm_campaign=\xe2\x82", false},      // cut short
  };
  for (const Case& c : cases) {
    // A new string for each case, so a reason left from the case before cannot count for this one.
    std::string why;
    EXPECT_EQ(!AppLinkService::CheckLink(c.url, why).empty(), c.ok) << c.url;
    // A reason must be given exactly when the link is refused, so callers can rely on either sign.
    EXPECT_EQ(why.empty(), c.ok) << c.url;
  }
}

// The wrapper's start-up in a real (headless) run, with the profile folder's files.
struct StartUp : ::testing::Test {
  FakeAnalytics analytics;
  // Lives until after TearDown, which has moved Prefs back into memory by the time the folder's
  // owner is destroyed.
  TempDir dir{"attribution"};
  void SetUp() override {
    AppLinkService::Reset();
    ff::Prefs::Default().OpenDefault(dir.path.string(), "flipfeast");
  }
  void TearDown() override {
    AppLinkService::Reset();
    ff::Prefs::Default().OpenInMemory();
  }
  // The stream is a temporary and closes at the end of the statement, so the whole text is on disk
  // before a run starts.
  void Write(const char* name, const std::string& text) { std::ofstream(dir.path / name, std::ios::binary) << text; }
  // One run of the program: a fresh wrapper in a fresh app, some frames.
  std::vector<std::string> Run(const std::string& launchLink, int frames = 5) {
    // Clears the link service to stand for a new process, before the launch link is set. Prefs is
    // left as it is, so a second Run sees what the first one stored, as a restart would.
    AppLinkService::Reset();
    AppLinkService::SetLaunchLink(launchLink);
    analytics.events.clear();
    ff::App app(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>());
    app.Scenes().Register("S", [](ff::Scene& s) { s.CreateNode("stats")->AddComponent<StatisticsController>(); });
    app.Scenes().LoadScene("S");
    // Analytics becomes ready only after the scene is loaded, so the start-up must cope with a
    // service that comes later than the component.
    analytics.Ready();
    app.RunFrames(frames);
    return analytics.Names();
  }
  // The fallback "-" tells a missing key from one that holds an empty text.
  std::string Stored(const char* key) { return ff::Prefs::Default().GetString(key, "-"); }
};

TEST_F(StartUp, TheLaunchLinkIsAttributedAndARestartChangesNothing) {
  EXPECT_EQ(Run("flipfeast://open?utm_campaign=winter"), std::vector<std::string>{"custom_attribution_confirm"});
  EXPECT_EQ(Stored("campaign"), "winter");
  // Both counts have to be read before the next Run, which resets the service.
  EXPECT_EQ(AppLinkService::AppEventCount("start"), 1);
  EXPECT_EQ(AppLinkService::Activations(), 1);
  // The link is valid and would be taken on an empty profile; the campaign stored by the first run
  // is what keeps it silent.
  EXPECT_TRUE(Run("flipfeast://open?utm_campaign=summer").empty());
  EXPECT_EQ(Stored("campaign"), "winter");
}

// A later copy of the game hands its link over while this one runs.
TEST_F(StartUp, ALinkHandedOverWhileRunningIsCheckedAndAttributedLikeTheLaunchLink) {
  // Hands the app back still running, so that links can arrive between frames; Run would have
  // destroyed it on return.
  auto start = [this] {
    auto app = std::make_unique<ff::App>(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>());
    app->Scenes().Register("S", [](ff::Scene& s) { s.CreateNode("stats")->AddComponent<StatisticsController>(); });
    app->Scenes().LoadScene("S");
    analytics.Ready();
    return app;
  };
  // Before the wrapper asks for the app link, a handed-over link waits as the launch link.
  AppLinkService::Reset();
  AppLinkService::ReceiveLink("flipfeast://open?utm_campaign=early");
  // The app is a temporary and is gone after this statement, so the second half starts without an
  // old wrapper.
  start()->RunFrames(5);
  EXPECT_EQ(Stored("campaign"), "early");

  // After it asked, links answer the same request.
  ff::Prefs::Default().DeleteAll();
  AppLinkService::Reset();
  auto app = start();
  // These frames give the wrapper time to ask for the app link; without them the links below would
  // again wait as launch links.
  app->RunFrames(5);
  testing::internal::CaptureStderr();
  // The refused link must not use up the request, or the good one right behind it would go
  // unanswered.
  AppLinkService::ReceiveLink("https://example.org/?utm_campaign=x");
  AppLinkService::ReceiveLink("flipfeast://open?utm_campaign=late");
  app->RunFrames(3);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("deep link refused: not a flipfeast:// link"), std::string::npos) << err;
  EXPECT_EQ(Stored("campaign"), "late");
  // And the campaign is still taken once.
  AppLinkService::ReceiveLink("flipfeast://open?utm_campaign=later");
  app->RunFrames(3);
  EXPECT_EQ(Stored("campaign"), "late");
}

TEST_F(StartUp, TheDeferredLinkAndTheAttributionFileAreReadFromTheProfileFolder) {
  Write("deferred_link.txt", "flipfeast://open?utm_campaign=later\nsecond line\n");
  Write("attribution.json", R"({"attribution": {"campaign": "c", "network": "n", "tracker_id": "t"}})");
  const auto names = Run("");
  // The attribution service answers first; its campaign is complete, so it wins.
  EXPECT_EQ(names, (std::vector<std::string>{"attribution-res", "custom_attribution_confirm"}));
  EXPECT_EQ(Stored("campaign"), "c");
  std::filesystem::remove(dir.path / "attribution.json");
  // With the file gone there is no response to log, and the campaign "c" kept from the run before
  // blocks any other.
  EXPECT_TRUE(Run("").empty());
  EXPECT_EQ(Stored("campaign"), "c");
  Write("attribution.json", "{}");
  // Even a response without an "attribution" entry is logged, but no confirm event follows it.
  EXPECT_EQ(Run(""), std::vector<std::string>{"attribution-res"});
}

TEST_F(StartUp, RefusedLinksAndOversizedFilesAreLeftAlone) {
  Write("deferred_link.txt", "javascript:alert(1)");
  // One byte over the limit; the expected line below names that limit as 64 KiB and has to change
  // with kMaxBytes.
  Write("attribution.json", std::string(LocalAttributionService::kMaxBytes + 1, ' '));
  testing::internal::CaptureStderr();
  // No event at all, not even attribution-res: the oversized file is turned down before its
  // content counts as a response.
  EXPECT_TRUE(Run("https://example.org/?utm_campaign=x").empty());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("deep link refused: not a flipfeast:// link"), std::string::npos) << err;
  EXPECT_NE(err.find("deferred_link.txt: not a flipfeast:// link"), std::string::npos) << err;
  EXPECT_NE(err.find("attribution.json: larger than 64 KiB"), std::string::npos) << err;
  EXPECT_EQ(Stored("campaign"), "-");
}

// What else may stand in the profile folder under the files' names is named, never read:
// a named pipe opened for reading would hold start-up until someone wrote to it.
TEST_F(StartUp, AnythingButAPlainFileUnderTheirNamesIsNamedInOneLine) {
  struct Case {
    const char* kind;
    // A std::function rather than a plain pointer, because the last case captures the fixture to
    // reach dir.
    std::function<void(const std::filesystem::path&)> make;
  };
  const Case cases[] = {
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"a named pipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a link to a device", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/null", p); }},
      {"a link to nothing", [&](const std::filesystem::path& p) { std::filesystem::create_symlink(dir.path / "gone", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Both names get the same kind of entry, so a single run checks both readers.
    for (const char* name : {"deferred_link.txt", "attribution.json"}) c.make(dir.path / name);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Run("").empty());
    const std::string err = testing::internal::GetCapturedStderr();
    for (const char* name : {"deferred_link.txt", "attribution.json"}) {
      // The kind serves as the trace and as the expected wording, so the table's texts must match
      // the message exactly.
      const std::string line = "flipfeast: " + (dir.path / name).string() + ": " + c.kind;
      EXPECT_NE(err.find(line), std::string::npos) << err;
      // Removes a symbolic link itself, not its target. The names must be free again, since the
      // next case creates its own entries under them.
      std::filesystem::remove(dir.path / name);
    }
    // One line for each of the two files and nothing else on stderr.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  }
  // A link to a plain file is read as the file.
  Write("real.json", R"({"attribution": {"campaign": "c", "network": "n", "tracker_id": "t"}})");
  // The link is judged by what it leads to, so this one is accepted where those to a device or to
  // nothing were refused.
  std::filesystem::create_symlink(dir.path / "real.json", dir.path / "attribution.json");
  Run("");
  EXPECT_EQ(Stored("campaign"), "c");
}

TEST_F(StartUp, GameTimeStandsStillWhileTheWindowIsHidden) {
  AppLinkService::Reset();
  ff::App app(ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>());
  app.Scenes().Register("S", [](ff::Scene& s) { s.CreateNode("stats")->AddComponent<StatisticsController>(); });
  app.Scenes().LoadScene("S");
  // Lets the component start before the time is taken as the base for the comparisons below.
  app.RunFrames(3);
  const double t = app.GetClock().Time();
  app.Headless()->SetVisible(false);
  app.RunFrames(30);
  EXPECT_EQ(app.GetClock().TimeScale(), 0);
  EXPECT_NEAR(app.GetClock().Time(), t + 1 / 30.0, 1e-6);  // the frame that saw it hide still ran
  app.Headless()->SetVisible(true);
  app.RunFrames(30);
  EXPECT_EQ(app.GetClock().TimeScale(), 1);
  // A frame lasts 1/30 s and a change of visibility takes effect one frame late. Hiding cost 29 of
  // 30 frames, leaving 1/30 s; after showing, the first frame still stands still and 29 count, so
  // 1/30 + 29/30 = 1 s in all.
  EXPECT_NEAR(app.GetClock().Time(), t + 1, 1e-4);
}

}  // namespace
