/*
 * Checks how CommandLine::Parse turns argument lists into options, or refuses them with one exact
 * line of text. Most cases are table rows that pair arguments with the expected error or option
 * values. The seed test goes further and feeds the parsed seeds to ff::Random, to show that the
 * option really decides the sequence of numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "core/Random.h"

namespace {

// The messages are compared whole, so rewording one means changing its row. The last two rows are
// refused for how options combine, not for a bad value.
TEST(CommandLine, BadArgumentsAreRefusedWithOneLineNamingThem) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--profile", ""}, "--profile needs a path, not an empty text"},
      {{"--data", ""}, "--data needs a path, not an empty text"},
      {{"--screenshot", ""}, "--screenshot needs a path, not an empty text"},
      {{"--profile"}, "--profile needs a value"},
      {{"--frames", "-3"}, "--frames needs a whole number of frames, not '-3'"},
      {{"--window", "0x10"}, "--window needs WIDTHxHEIGHT in pixels, not '0x10'"},
      {{"--page", "shop"}, "--page needs settings, food or gift, not 'shop'"},
      {{"--lang", "xx"}, "--lang needs one of en, de, fr, es, pt-BR, it, nl, pl, tr, id, not 'xx'"},
      {{"--bogus"}, "unknown option '--bogus' (see --help)"},
      {{"--levels", "0"}, "--levels needs --autoplay: it counts the levels the solver wins"},
      {{"--headless", "--screenshot", "a.png"}, "--screenshot needs a drawn frame: use --offscreen, not --headless"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(CommandLine::Parse(c.args, error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  const auto cl =
      CommandLine::Parse({"--profile", "/tmp/p", "--data", "d", "--page", "settings", "--lang", "pt-BR"}, error);
  ASSERT_TRUE(cl) << error;
  // --levels stands before --autoplay here: the rule that it needs autoplay must not depend on
  // their order.
  EXPECT_TRUE(CommandLine::Parse({"--levels", "3", "--autoplay", "--headless"}, error)) << error;
  EXPECT_EQ(cl->options.page, "settings");
  EXPECT_EQ(cl->options.profileDir, "/tmp/p");
  EXPECT_EQ(cl->options.dataDir, "d");
  EXPECT_EQ(cl->options.language, "pt-BR");
}

TEST(CommandLine, UnseededRunsDrawTheirOwnSeedsAndASeededRunReplays) {
  std::string error;
  const auto a = CommandLine::Parse({}, error);
  const auto b = CommandLine::Parse({"--headless"}, error);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(a->options.seedGiven);
  EXPECT_NE(a->options.seed, b->options.seed);
  const auto c = CommandLine::Parse({"--seed", "42"}, error);
  const auto d = CommandLine::Parse({"--seed", "42"}, error);
  ASSERT_TRUE(c && d);
  EXPECT_EQ(c->options.seed, 42u);
  ff::Random rc(c->options.seed), rd(d->options.seed), ra(a->options.seed), rb(b->options.seed);
  // Two different seeds may still agree on a single number, so one difference among eight draws is
  // enough, while the equal seeds must agree on all eight.
  bool differ = false;
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(rc.NextU32(), rd.NextU32());
    differ |= ra.NextU32() != rb.NextU32();
  }
  EXPECT_TRUE(differ);
}

TEST(CommandLine, AdModesAndDeepLinks) {
  struct Case {
    std::vector<std::string> args;
    std::string ads, openUrl, error;
  };
  // An empty error marks a row that must parse. The scheme of a bare link is recognised whatever
  // its case, and the link is kept as typed; a link with another scheme counts as an unknown
  // option.
  const Case cases[] = {
      {{}, "house", "", ""},
      {{"--ads", "fill"}, "fill", "", ""},
      {{"--ads", "none", "--headless"}, "none", "", ""},
      {{"--ads", "lots"}, "", "", "--ads needs house, none or fill, not 'lots'"},
      {{"--ads"}, "", "", "--ads needs a value"},
      {{"--open", "flipfeast://open?utm_campaign=a"}, "house", "flipfeast://open?utm_campaign=a", ""},
      // As a desktop entry passes it, alone or among options.
      {{"flipfeast://open?utm_campaign=b"}, "house", "flipfeast://open?utm_campaign=b", ""},
      {{"--headless", "--frames", "90", "flipfeast://x"}, "house", "flipfeast://x", ""},
      {{"FlipFeast://open?utm_campaign=c"}, "house", "FlipFeast://open?utm_campaign=c", ""},
      {{"https://example.org"}, "", "", "unknown option 'https://example.org' (see --help)"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto cl = CommandLine::Parse(c.args, error);
    // Compared for good rows too: a successful parse must leave the error empty.
    EXPECT_EQ(error, c.error);
    // A refused row has no options to look at, so its ads and openUrl fields go unused.
    if (!c.error.empty()) {
      EXPECT_FALSE(cl);
      continue;
    }
    ASSERT_TRUE(cl);
    EXPECT_EQ(cl->options.ads, c.ads);
    EXPECT_EQ(cl->options.openUrl, c.openUrl);
  }
  EXPECT_NE(CommandLine::Usage().find("--ads MODE"), std::string::npos);
  EXPECT_NE(CommandLine::Usage().find("--open URL"), std::string::npos);
}

}  // namespace
