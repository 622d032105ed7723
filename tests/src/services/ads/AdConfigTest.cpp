/*
 * Checks that Ad::AdConfig::Parse turns the JSON ad configuration into units, scenes and
 * creatives, or refuses it with a single line of explanation. One test reads the shipped file as
 * it is, another damages it at random, and a table test builds small documents with a fault in
 * them. The singleton AdMediation appears only to show what a refused configuration means for its
 * callers, and is shut down before and after.
 */
#include <gtest/gtest.h>

#include <random>

#include "scene/Resources.h"
#include "services/ads/AdConfig.h"
#include "services/ads/AdMediation.h"

namespace {

// A missing file becomes an empty text, which Parse refuses, so the tests fail with a message
// instead of an exception.
std::string Shipped() { return ff::Resources::LoadText("Json/cfg/AdCfg").value_or(""); }

TEST(AdConfig, TheShippedConfigurationServesEveryMediationScene) {
  std::string error;
  auto cfg = Ad::AdConfig::Parse(Shipped(), error);
  ASSERT_TRUE(cfg) << error;
  for (const char* scene : {"main_inter", "main_reward", "native", "banner"}) EXPECT_TRUE(cfg->scenes.count(scene));
  EXPECT_FALSE(cfg->scenes.at("main_reward").empty());
  EXPECT_EQ(cfg->Unit(cfg->scenes.at("banner").front())->format, Ad::AdFormat::Banner);
  EXPECT_GE(cfg->creatives.size(), 2u);
  // Apply changes the units in place, so it works on copies and cfg keeps the values to compare
  // with.
  auto none = *cfg, fill = *cfg;
  none.Apply(Ad::FillMode::None);
  fill.Apply(Ad::FillMode::Fill);
  // None sets the fill rate to 0 but keeps the load delay, so a refusal still takes its time; Fill
  // drops the delay as well.
  for (size_t i = 0; i < cfg->units.size(); ++i) {
    EXPECT_EQ(none.units[i].fillRate, 0);
    EXPECT_EQ(none.units[i].loadSeconds, cfg->units[i].loadSeconds);
    EXPECT_EQ(fill.units[i].fillRate, 1);
    EXPECT_EQ(fill.units[i].loadSeconds, 0);
  }
}

TEST(AdConfig, AMalformedConfigurationIsNamedInOneLine) {
  // These pieces parse as they stand, which the end of the test confirms, so a case's error stems
  // from what it changes.
  const std::string units = R"("units": [{"code": "u", "channel": "fb", "format": "reward", "placement": "p"}])";
  const std::string creatives =
      R"("creatives": [{"title": "t", "body": "b", "cta": "c", "icon": "coin", "color": "#112233"}])";
  const std::string withBanner = R"("units": [{"code": "u", "channel": "fb", "format": "reward", "placement": "p"},
                                             {"code": "b", "channel": "fb", "format": "banner", "placement": "q"}])";
  const std::string scenes = R"({"main_reward": ["u"]})";
  // extra goes in front of the units without a separator of its own, so it is either empty or ends
  // with a comma.
  auto doc = [&](const std::string& extra, const std::string& u, const std::string& c, const std::string& scenes) {
    return "{\"version\": \"1\", " + extra + u + ", " + c + ", \"scenes\": " + scenes + "}";
  };
  struct Case {
    std::string text, error;
  };
  // Messages are compared in full, and units and creatives are counted from 1 in them. The last
  // text is 300 KiB of spaces and gets the size message rather than the JSON one, so the size is
  // checked before parsing.
  const Case cases[] = {
      {"", "not valid JSON"},
      {"[]", "the top level must be an object"},
      {R"({"units": []})", "\"version\" is missing"},
      {doc("", units, creatives, R"({"main_reward": ["v"]})"), "scene \"main_reward\": names no unit \"v\""},
      {doc("\"rewardSeconds\": 0, ", units, creatives, scenes), "\"rewardSeconds\" must be between 1 and 120"},
      {doc("\"fb\": 3, ", units, creatives, scenes), "\"fb\" must be an object"},
      {doc("", R"("units": [{"code": "u", "channel": "xx", "format": "reward", "placement": "p"}])", creatives, scenes),
       "unit 1: \"channel\" must be fb, ggo or house, not \"xx\""},
      {doc("", R"("units": [{"code": "u", "channel": "fb", "format": "reward", "placement": "p", "fillRate": 2}])",
           creatives, scenes),
       "unit 1: \"fillRate\" must be between 0 and 1"},
      {doc("", R"("units": [{"code": "u", "channel": "fb", "format": "reward", "placement": "p"},
                            {"code": "u", "channel": "fb", "format": "inter", "placement": "q"}])",
           creatives, scenes),
       "unit 2: code \"u\" is used twice"},
      {doc("", units, R"("creatives": [])", scenes), "\"creatives\" must be a list of at least one"},
      {doc("", units, R"("creatives": [{"title": "t", "body": "b", "cta": "c", "icon": "moon", "color": "#112233"}])",
           scenes),
       "creative 1: \"icon\" names no icon: \"moon\""},
      {doc("", units, R"("creatives": [{"title": "t", "body": "b", "cta": "c", "icon": "coin", "color": "red"}])",
           scenes),
       "creative 1: \"color\" must be #RRGGBB"},
      {doc("", units, creatives, R"({"s": "u"})"), "scene \"s\": must be a list of unit codes"},
      // Each of the game's scenes shows its own format; a video scene must be there.
      {doc("", units, creatives, "{}"), "\"scenes\" has no \"main_reward\""},
      {doc("", withBanner, creatives, R"({"main_reward": ["b"]})"),
       "scene \"main_reward\": unit \"b\" is banner, the scene shows only reward"},
      {doc("", units, creatives, R"({"main_reward": ["u"], "main_inter": ["u"]})"),
       "scene \"main_inter\": unit \"u\" is reward, the scene shows only inter"},
      {doc("", units, creatives, R"({"main_reward": ["u"], "banner": ["u"]})"),
       "scene \"banner\": unit \"u\" is reward, the scene shows only banner"},
      {std::string(300 * 1024, ' '), "larger than 256 KiB"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Ad::AdConfig::Parse(c.text, error));
    EXPECT_EQ(error, c.error) << c.text.substr(0, 200);
  }
  std::string error;
  EXPECT_TRUE(Ad::AdConfig::Parse(doc("", units, creatives, scenes), error)) << error;
  // main_reward has to be present but may list no units, and a scene name with no fixed format,
  // here x, accepts a banner unit.
  EXPECT_TRUE(Ad::AdConfig::Parse(doc("", withBanner, creatives, R"({"main_reward": [], "banner": ["b"], "x": ["b"]})"),
                                  error))
      << error;
}

TEST(AdConfig, AConfigurationThatCannotBeUsedMeansNoAdsAndOneLine) {
  // The mediation is one shared object, so whatever an earlier test deployed has to go first.
  AdMediation::Shutdown();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(AdMediation::inst().Deploy("{\"version\": 3}"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "flipfeast: Json/cfg/AdCfg: \"version\" must be a text; no ads this run\n");
  // Callers need not know that Deploy failed: loading makes nothing available, showing a banner
  // throws nothing, and the state says no_config.
  AdMediation::inst().Load("main_reward");
  EXPECT_FALSE(AdMediation::inst().IsAvailable("main_reward"));
  EXPECT_EQ(AdMediation::inst().SceneState("main_reward"), "no_config");
  EXPECT_NO_THROW(AdMediation::inst().ShowBanner("banner"));
  AdMediation::Shutdown();
}

// Random texts, and the shipped file with bytes flipped, cut, repeated and swapped: the
// parser answers with a configuration or an error line, never anything else.
TEST(AdConfig, AnyTextIsParsedOrRefusedNeverCrashes) {
  const std::string shipped = Shipped();
  ASSERT_FALSE(shipped.empty());
  std::mt19937 rng(99);
  // Besides JSON punctuation there are awkward values: a number too large for a double, an escaped
  // NUL and a byte that is not valid UTF-8.
  const std::string tokens[] = {"{", "}", "[", "]", ",", ":", "\"", "null", "1e999", "-1", "\"fb\"", "\\u0000",
                                "\"units\"", "\"scenes\"", "true", "0.5", "\xff"};
  int accepted = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string text = shipped;
    // One text in four is up to 39 random tokens; the others are the shipped file with one to four
    // changes.
    if (i % 4 == 0) {
      text.clear();
      for (int n = rng() % 40; n-- > 0;) text += tokens[rng() % std::size(tokens)];
    } else {
      // A cut at position 0 leaves nothing, and the empty check then stops before a remainder by
      // zero.
      for (int m = 1 + rng() % 4; m-- > 0 && !text.empty();) {
        const size_t at = rng() % text.size();
        switch (rng() % 5) {
          case 0: text[at] = static_cast<char>(rng()); break;
          case 1: text.erase(at, rng() % 12); break;
          case 2: text.insert(at, tokens[rng() % std::size(tokens)]); break;
          case 3: text.insert(at, text.substr(at, rng() % 40)); break;
          default: text.resize(at); break;
        }
      }
    }
    std::string error;
    auto cfg = Ad::AdConfig::Parse(text, error);
    if (cfg) {
      ++accepted;
      EXPECT_TRUE(error.empty());
      // Accepting a file promises that every code in a scene names a unit, which lets callers use
      // Unit's result unchecked, as the first test does.
      for (const auto& [scene, codes] : cfg->scenes)
        for (const auto& code : codes) EXPECT_NE(cfg->Unit(code), nullptr);
    } else {
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
  }
  EXPECT_GT(accepted, 0);  // some mutations keep a usable file
}

}  // namespace
