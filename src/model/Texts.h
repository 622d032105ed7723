#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One language's texts: a key (English, dotted: "hud.undo") to the words the player reads.
// A text may hold placeholders in braces ("Level {level}"); a count's text is an object of
// plural forms ("one", "few", "many", "other": those its language's rule uses).
class TextCatalog {
 public:
  struct Entry {
    std::string text;                          // a plain text; empty for a count
    std::map<std::string, std::string> forms;  // a count's plural forms
  };
  // Reads `data/Lang/<code>.json`'s text; on a malformed one sets `error` and gives nothing.
  static std::optional<TextCatalog> Parse(const std::string& json, std::string& error);
  const Entry* Find(std::string_view key) const;
  const std::map<std::string, Entry, std::less<>>& Entries() const { return entries_; }

 private:
  std::map<std::string, Entry, std::less<>> entries_;
};

// The language the game speaks and its catalogue: every text the player reads is looked
// up here. Main thread only.
class Texts {
 public:
  Texts() = delete;
  struct Language {
    const char* code;  // the catalogue's file name, a BCP 47 tag ("pt-BR")
    const char* name;  // in its own language, as the settings page lists it
  };
  using Args = std::vector<std::pair<std::string, std::string>>;

  static constexpr const char* kEnglish = "en";
  // The preference store's key of the player's choice (absent: follow the system).
  static constexpr const char* kLanguageKey = "language";
  static constexpr const char* kCatalogFolder = "Lang/";

  static const std::vector<Language>& Languages();
  static bool IsLanguage(std::string_view code);
  // Ours for a POSIX locale ("fr_FR.UTF-8" gives "fr", "pt_PT" gives "pt-BR") or a browser
  // tag ("de-AT"); empty for any other.
  static std::string CodeForLocale(std::string_view locale);
  // The first of ours in a comma-separated list of tags ("fy-NL,nl,en"); empty for none.
  static std::string FirstOfOurs(std::string_view tags);
  // In the browser the first of navigator.languages that is ours; on the desktop from
  // LC_ALL, else LC_MESSAGES, else LANG (the first that is set), else English.
  static std::string SystemLanguage();
  // Which language a run speaks: `runChoice` (--lang) when given, else the stored choice
  // when it is one of ours, else `system`.
  static std::string Pick(const std::string& runChoice, const std::string& stored, const std::string& system);

  // Loads a language's catalogue from the data folder and speaks it; on a missing or broken
  // file keeps the current one and sets `error`.
  static bool Use(const std::string& code, std::string& error);
  static const std::string& Current();
  // Changes with every language switch, so labels on screen know to look theirs up again.
  static uint64_t Generation() { return generation; }

  // The text of `key` with its placeholders filled; the key itself when the catalogue has
  // none (a test checks that every language has every key).
  static std::string Get(std::string_view key, const Args& args = {});
  static bool Has(std::string_view key);
  // A count's text: the plural form `n` takes in the language, "{n}" filled with it (as
  // Number writes it).
  static std::string Count(std::string_view key, long long n, Args args = {});
  // A whole number as the language writes it, its digits in groups of three: "12,500",
  // "12.500", "12 500" (Polish and Spanish group from five digits on: "1250").
  static std::string Number(long long n);
  static std::string Number(std::string_view code, long long n);
  // Which plural form a count takes in a language.
  static const char* PluralForm(std::string_view code, long long n);
  // The plural forms a language's counts must all have.
  static std::vector<std::string> PluralForms(std::string_view code);
  // The names in braces of a text, in order.
  static std::vector<std::string> Placeholders(std::string_view text);

 private:
  static void EnsureLoaded();
  static inline std::string current;
  static inline std::optional<TextCatalog> catalog;
  static inline uint64_t generation = 0;
};
