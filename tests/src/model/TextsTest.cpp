/*
 * Checks the shipped language files and the functions that choose a language, a plural form and
 * digit groups. Shipped() reads a file straight from the source tree and parses it, leaving the
 * current language alone. Only the plural test switches language through Texts::Use, which needs
 * the data directory set first. The data directory and the locale variables belong to the whole
 * process, so the tests that change them put them back or clear them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "model/Texts.h"
#include "scene/Resources.h"
#include "ui/Font.h"

namespace {

namespace fs = std::filesystem;

// A file that does not parse is reported here as a failure and yields an empty catalogue, so the
// caller can go on and report the other languages too.
TextCatalog Shipped(const std::string& code) {
  std::ifstream in(fs::path(FF_SOURCE_DIR) / "data" / "Lang" / (code + ".json"));
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  auto c = TextCatalog::Parse(ss.str(), error);
  EXPECT_TRUE(c) << code << ": " << error;
  return c ? *c : TextCatalog();
}

// A multiset ignores order but keeps repeats: a translation may move a placeholder, but not drop,
// add or double one.
std::multiset<std::string> Marks(const std::string& text) {
  auto v = Texts::Placeholders(text);
  return {v.begin(), v.end()};
}

// Every language has every English key and no other, each with the English text's
// placeholders, and a count with exactly the plural forms its language uses.
TEST(Texts, EveryLanguageHasEveryKeyWithItsPlaceholders) {
  const TextCatalog english = Shipped("en");
  // The loops below run over the English entries, so a nearly empty English file would let them
  // pass with little checked.
  ASSERT_GT(english.Entries().size(), 30u);
  std::set<std::string> files;
  for (const auto& f : fs::directory_iterator(fs::path(FF_SOURCE_DIR) / "data" / "Lang"))
    files.insert(f.path().stem().string());
  std::set<std::string> listed;
  for (const Texts::Language& lang : Texts::Languages()) {
    listed.insert(lang.code);
    const TextCatalog c = Shipped(lang.code);
    for (const auto& [key, e] : english.Entries()) {
      const TextCatalog::Entry* t = c.Find(key);
      if (!t) {
        ADD_FAILURE() << lang.code << " has no \"" << key << "\"";
        // Skips only this key, so that one run lists all the keys a language lacks.
        continue;
      }
      // For a count, the English "other" form is the reference for the placeholders. at() throws
      // if English has no such form.
      const std::string ref = e.forms.empty() ? e.text : e.forms.at("other");
      if (e.forms.empty()) {
        EXPECT_TRUE(t->forms.empty()) << lang.code << " " << key << " is a count in this language only";
        EXPECT_EQ(Marks(t->text), Marks(ref)) << lang.code << " " << key;
        // An empty translation of a text without placeholders would pass the comparison above, so
        // it is checked apart.
        EXPECT_FALSE(t->text.empty()) << lang.code << " " << key;
        continue;
      }
      std::set<std::string> forms;
      for (const auto& [form, words] : t->forms) {
        forms.insert(form);
        EXPECT_EQ(Marks(words), Marks(ref)) << lang.code << " " << key << " (" << form << ")";
      }
      const auto wanted = Texts::PluralForms(lang.code);
      // The sets must be equal, so a form the language does not use fails just as a missing one
      // does.
      EXPECT_EQ(forms, std::set<std::string>(wanted.begin(), wanted.end())) << lang.code << " " << key;
    }
    for (const auto& [key, e] : c.Entries())
      EXPECT_TRUE(english.Find(key)) << lang.code << " has \"" << key << "\", which English has not";
  }
  EXPECT_EQ(files, listed) << "a catalogue file for each language of the list, and no other";
}

// Every letter of every language is drawn by the game's font or its fallback, never as '?'.
TEST(Texts, EveryLetterOfEveryLanguageHasAGlyph) {
  std::shared_ptr<ff::Font> font = ff::Font::Default();
  ASSERT_NE(font, nullptr);
  for (const Texts::Language& lang : Texts::Languages()) {
    std::vector<std::string> texts{lang.name};
    const TextCatalog catalog = Shipped(lang.code);
    for (const auto& [key, e] : catalog.Entries()) {
      texts.push_back(e.text);
      for (const auto& [form, words] : e.forms) texts.push_back(words);
    }
    // Texts are decoded to code points because the glyph lookup works on those, not on UTF-8
    // bytes. A line break needs no glyph.
    for (const std::string& t : texts)
      for (uint32_t cp : ff::Font::Decode(t))
        EXPECT_TRUE(cp == '\n' || font->HasGlyph(cp)) << lang.code << ": U+" << std::hex << cp << " in \"" << t << "\"";
  }
}

TEST(Texts, LanguageFollowsTheLocaleThenTheStoredChoiceThenTheRun) {
  // Encoding, modifier, letter case and the choice of '_' or '-' do not matter. A region falls
  // back to the language we have, so pt_PT gives pt-BR, and the old code "in" gives id. An empty
  // result means the locale names none of our languages.
  const std::pair<const char*, const char*> locales[] = {
      {"fr_FR.UTF-8", "fr"}, {"de_AT", "de"}, {"pt_PT.UTF-8", "pt-BR"}, {"pt-BR", "pt-BR"}, {"PL", "pl"},
      {"tr_TR.UTF-8@euro", "tr"}, {"in_ID", "id"}, {"C", ""}, {"POSIX", ""}, {"ja_JP.UTF-8", ""}, {"", ""},
  };
  for (auto [locale, code] : locales) EXPECT_EQ(Texts::CodeForLocale(locale), code) << locale;
  // The list is tried in order: fy-NL matches nothing, so nl wins before en is looked at.
  EXPECT_EQ(Texts::FirstOfOurs("fy-NL,nl,en"), "nl");
  EXPECT_EQ(Texts::FirstOfOurs("ja,ko"), "");

  // The arguments run from strongest to weakest: this run's choice, the stored choice, the
  // system's language.
  EXPECT_EQ(Texts::Pick("", "", "fr"), "fr");
  EXPECT_EQ(Texts::Pick("", "de", "fr"), "de");
  EXPECT_EQ(Texts::Pick("pl", "de", "fr"), "pl");
  EXPECT_EQ(Texts::Pick("", "klingon", "fr"), "fr") << "a stored value that is no language is not one";

  // The first variable that is set decides, even when it names a language we lack.
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // The values are copied because a later setenv may invalidate the pointer from getenv. `had`
  // tells an unset variable from an empty one.
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    if (v) saved[i] = v;
  }
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(Texts::SystemLanguage(), "fr");
  ::setenv("LC_MESSAGES", "es_MX.UTF-8", 1);
  EXPECT_EQ(Texts::SystemLanguage(), "es");
  ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
  // LC_ALL decides although it names Japanese, so the result is the default English and not the
  // Spanish of LC_MESSAGES.
  EXPECT_EQ(Texts::SystemLanguage(), "en");
  ::setenv("LC_ALL", "", 1);
  EXPECT_EQ(Texts::SystemLanguage(), "es") << "an empty variable is not set";
  // Variables that were unset are removed again, not set to empty. The checks above are EXPECTs,
  // which do not leave the test, so this line is reached even when one fails.
  for (int i = 0; i < 3; ++i) had[i] ? ::setenv(names[i], saved[i].c_str(), 1) : ::unsetenv(names[i]);
}

TEST(Texts, CountsTakeTheirLanguagesPluralForm) {
  struct Case {
    const char* code;
    long long n;
    const char* form;
  };
  // Polish uses "few" for numbers ending in 2 to 4, except those ending in 12 to 14: 3 and 22 are
  // "few", 12 and 112 are "many". French and Brazilian Portuguese count 0 as "one", and Indonesian
  // has a single form.
  const Case cases[] = {
      {"en", 1, "one"},  {"en", 0, "other"}, {"de", 2, "other"}, {"fr", 0, "one"},   {"fr", 1, "one"},
      {"fr", 2, "other"}, {"pt-BR", 0, "one"}, {"pl", 1, "one"},  {"pl", 3, "few"},   {"pl", 5, "many"},
      {"pl", 12, "many"}, {"pl", 22, "few"},  {"pl", 112, "many"}, {"pl", 0, "many"}, {"id", 1, "other"},
  };
  for (const Case& c : cases) EXPECT_STREQ(Texts::PluralForm(c.code, c.n), c.form) << c.code << " " << c.n;

  ff::Resources::SetDataDir((fs::path(FF_SOURCE_DIR) / "data").string());
  std::string error;
  ASSERT_TRUE(Texts::Use("pl", error)) << error;
  EXPECT_EQ(Texts::Count("chests.moreKeys", 22), "+22 klucze");
  // The number picks the form and is also written in the language's digit groups: 12500 takes
  // "many" and a no-break space.
  EXPECT_EQ(Texts::Count("chests.moreKeys", 12500), "+12\u00A0500 kluczy");
  ASSERT_TRUE(Texts::Use("en", error)) << error;
  EXPECT_EQ(Texts::Get("hud.level", {{"level", "12"}}), "Level 12");
  EXPECT_EQ(Texts::Count("chests.moreKeys", 1), "+1 key");
  EXPECT_EQ(Texts::Count("chests.moreKeys", 3), "+3 keys");
  // An unknown key comes back as its own text.
  EXPECT_EQ(Texts::Get("no.such.key"), "no.such.key");
  const uint64_t before = Texts::Generation();
  EXPECT_FALSE(Texts::Use("xx", error));
  EXPECT_EQ(Texts::Current(), "en");
  EXPECT_EQ(Texts::Generation(), before) << "a failed switch keeps the language";
  ff::Resources::SetDataDir("");
}

// Coin counts and prices in each language's digit groups.
TEST(Texts, NumbersAreWrittenInTheLanguagesDigitGroups) {
  struct Case {
    const char* code;
    long long n;
    const char* text;
  };
  // Polish and Spanish leave four digits ungrouped, so 1250 and 9999 stay whole while 12500 is
  // split. French groups with U+202F, Polish with U+00A0. LLONG_MIN has no positive counterpart in
  // long long, so it covers the one value that cannot simply be negated.
  const Case cases[] = {
      {"en", 999, "999"},        {"en", 1250, "1,250"},          {"en", 1234567, "1,234,567"},
      {"en", -1250, "-1,250"},   {"de", 1250, "1.250"},          {"it", 100000, "100.000"},
      {"fr", 12500, "12\u202F500"}, {"pl", 1250, "1250"},          {"pl", 12500, "12\u00A0500"},
      {"es", 9999, "9999"},      {"es", 12500, "12.500"},        {"tr", 1000, "1.000"},
      {"en", 0, "0"},            {"en", LLONG_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(Texts::Number(c.code, c.n), c.text) << c.code << " " << c.n;
}

TEST(Texts, MalformedCataloguesAreNamed) {
  // The messages are compared whole, since they must name the key and, for a count, the form at
  // fault. An empty object is refused because it holds no form.
  const std::pair<const char*, const char*> cases[] = {
      {"[1]", "not a JSON object of texts"},
      {R"({"a": 3})", "\"a\" is neither a text nor an object of plural forms"},
      {R"({"a": {}})", "\"a\" is neither a text nor an object of plural forms"},
      {R"({"a": {"one": 1}})", "\"a\": the form \"one\" is not a text"},
  };
  for (auto [json, why] : cases) {
    std::string error;
    EXPECT_FALSE(TextCatalog::Parse(json, error)) << json;
    EXPECT_EQ(error, why);
  }
  std::string error;
  EXPECT_FALSE(TextCatalog::Parse("{", error));
  // Only the prefix is compared; rfind from position 0 matches at the start or not at all. The
  // rest depends on the JSON parser.
  EXPECT_EQ(error.rfind("not valid JSON: ", 0), 0u) << error;
}

}  // namespace
