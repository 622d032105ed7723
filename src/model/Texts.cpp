/*
 * Finds the language to speak, loads its catalogue and turns keys into filled-in texts. Locale
 * strings are reduced to one of the supported codes, Pick chooses among the candidates, and Use
 * loads and parses that catalogue. Get and Count then look keys up in it, with Count also choosing
 * a plural form and formatting the number. The catalogue, current code and generation are static
 * state shared by all callers, and lookups load English first if nothing has been loaded yet.
 */
#include "model/Texts.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "model/JsonError.h"
#include "scene/Resources.h"

// Builds the catalogue in a local object, so one bad entry rejects the whole text and no half-read
// catalogue gets out.
std::optional<TextCatalog> TextCatalog::Parse(const std::string& text, std::string& error) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    error = "not valid JSON: " + JsonErrorText(e);
    return std::nullopt;
  }
  if (!doc.is_object()) {
    error = "not a JSON object of texts";
    return std::nullopt;
  }
  TextCatalog out;
  for (const auto& [key, value] : doc.items()) {
    Entry e;
    if (value.is_string()) {
      e.text = value.get<std::string>();
    } else if (value.is_object() && !value.empty()) {
      for (const auto& [form, words] : value.items()) {
        if (!words.is_string()) {
          error = "\"" + key + "\": the form \"" + form + "\" is not a text";
          return std::nullopt;
        }
        e.forms[form] = words.get<std::string>();
      }
    } else {
      error = "\"" + key + "\" is neither a text nor an object of plural forms";
      return std::nullopt;
    }
    out.entries_.emplace(key, std::move(e));
  }
  return out;
}

const TextCatalog::Entry* TextCatalog::Find(std::string_view key) const {
  // The map's std::less<> lets it search by string_view without building a std::string.
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

const std::vector<Texts::Language>& Texts::Languages() {
  static const std::vector<Language> list{
      {"en", "English"},  {"de", "Deutsch"},    {"fr", "Français"},   {"es", "Español"}, {"pt-BR", "Português"},
      {"it", "Italiano"}, {"nl", "Nederlands"}, {"pl", "Polski"},     {"tr", "Türkçe"},  {"id", "Bahasa Indonesia"},
  };
  return list;
}

// The comparison is exact, case included: "pt-BR" is accepted, "pt-br" and "pt" are not.
bool Texts::IsLanguage(std::string_view code) {
  for (const Language& l : Languages())
    if (code == l.code) return true;
  return false;
}

std::string Texts::CodeForLocale(std::string_view locale) {
  // language[_TERRITORY][.codeset][@modifier], or a tag as browsers give it (de-AT).
  std::string lang;
  for (char c : locale) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    // Lowered by hand for ASCII letters, so the result does not depend on the C locale; "DE-at"
    // becomes "de".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    lang += c;
  }
  // Brazilian Portuguese is the one we have; it reads well to every Portuguese speaker.
  if (lang == "pt") return "pt-BR";
  // "in" is the old code for Indonesian, which some systems still give.
  if (lang == "in") return "id";
  return IsLanguage(lang) ? lang : std::string();
}

std::string Texts::FirstOfOurs(std::string_view tags) {
  // A comma-separated list in the order of the player's preference.
  while (!tags.empty()) {
    const size_t comma = tags.find(',');
    // Without a comma, find gives npos and substr takes all that is left. For "fy-NL,nl,en", "fy"
    // is not ours, six characters are dropped, and "nl" is returned.
    const std::string code = CodeForLocale(tags.substr(0, comma));
    if (!code.empty()) return code;
    if (comma == std::string_view::npos) break;
    tags.remove_prefix(comma + 1);
  }
  return "";
}

#ifdef __EMSCRIPTEN__
// The browser's languages, most preferred first, comma-separated into `out` (cut at a
// letter's end when longer).
EM_JS(void, ff_browser_languages, (char* out, int size), {
  var tags = typeof navigator === 'undefined' ? "" : (navigator.languages || [navigator.language || ""]).join(',');
  stringToUTF8(tags, out, size);
});
#endif

std::string Texts::SystemLanguage() {
#ifdef __EMSCRIPTEN__
  char tags[512];
  ff_browser_languages(tags, sizeof tags);
  const std::string code = FirstOfOurs(tags);
  return code.empty() ? kEnglish : code;
#else
  // The first variable that is set decides, as for the C library's own lookup.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) {
      // A set variable ends the search even when its language is not ours: LC_ALL=C with
      // LANG=de_DE gives English.
      const std::string code = CodeForLocale(v);
      return code.empty() ? kEnglish : code;
    }
  return kEnglish;
#endif
}

std::string Texts::Pick(const std::string& runChoice, const std::string& stored, const std::string& system) {
  // An unknown run choice is passed over without an error, and the stored one gets its turn.
  if (IsLanguage(runChoice)) return runChoice;
  if (IsLanguage(stored)) return stored;
  return IsLanguage(system) ? system : kEnglish;
}

bool Texts::Use(const std::string& code, std::string& error) {
  if (!IsLanguage(code)) {
    error = "no language '" + code + "'";
    return false;
  }
  const std::string path = std::string(kCatalogFolder) + code;
  const std::optional<std::string> text = ff::Resources::LoadText(path);
  if (!text) {
    error = "the texts of '" + code + "' cannot be read (" + ff::Resources::DataDir() + "/" + path + ".json)";
    return false;
  }
  std::optional<TextCatalog> parsed = TextCatalog::Parse(*text, error);
  if (!parsed) {
    error = path + ".json: " + error;
    return false;
  }
  // Reached only after reading and parsing succeeded, so a failure above leaves the old language
  // whole. The generation rises even when the same language is loaded again.
  catalog = std::move(parsed);
  current = code;
  ++generation;
  return true;
}

void Texts::EnsureLoaded() {
  // Screens built before any choice (tests, tools) speak English.
  if (catalog) return;
  std::string ignored;
  // Tried once: without English the keys themselves are shown (start-up has said why).
  if (!Use(kEnglish, ignored)) {
    // An empty catalogue still counts as loaded, which stops further attempts and lets the lookups
    // dereference `catalog`; Find then returns null and the key is shown.
    catalog.emplace();
    current = kEnglish;
  }
}

bool Texts::Has(std::string_view key) {
  EnsureLoaded();
  return catalog->Find(key) != nullptr;
}

const std::string& Texts::Current() {
  EnsureLoaded();
  return current;
}

namespace {

std::string Fill(std::string text, const Texts::Args& args) {
  for (const auto& [name, value] : args) {
    const std::string mark = "{" + std::string(name) + "}";
    // The search goes on behind the inserted value, so a value that contains its own mark, such as
    // "{n}" for n, cannot loop forever.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  }
  return text;
}

}  // namespace

std::string Texts::Get(std::string_view key, const Args& args) {
  EnsureLoaded();
  const TextCatalog::Entry* e = catalog->Find(key);
  if (!e) return std::string(key);
  // A count's key asked for without a number gets the alphabetically first form, since the map is
  // sorted: "one" before "other".
  if (!e->forms.empty()) return Fill(e->forms.begin()->second, args);
  return Fill(e->text, args);
}

std::string Texts::Count(std::string_view key, long long n, Args args) {
  EnsureLoaded();
  const TextCatalog::Entry* e = catalog->Find(key);
  if (!e) return std::string(key);
  // Appended last, and Fill works in order, so an "n" the caller passed itself takes precedence.
  args.emplace_back("n", Number(n));
  if (e->forms.empty()) return Fill(e->text, args);
  auto it = e->forms.find(PluralForm(current, n));
  // A missing form falls back to "other", and failing that to the first form there is; forms is
  // not empty here, so begin() is valid.
  if (it == e->forms.end()) it = e->forms.find("other");
  return Fill(it == e->forms.end() ? e->forms.begin()->second : it->second, args);
}

std::string Texts::Number(long long n) { return Number(Current(), n); }

std::string Texts::Number(std::string_view code, long long n) {
  // The separators of each language's usual number format: French a narrow no-break space,
  // Polish a no-break space, English a comma, the others a full stop.
  const char* mark = code == "en" ? "," : code == "fr" ? "\u202F" : code == "pl" ? "\u00A0" : ".";
  const size_t minimum = code == "pl" || code == "es" ? 5 : 4;  // the fewest digits that are grouped
  // Negating n + 1 and adding the 1 back unsigned avoids overflow at the smallest long long; -5
  // becomes 4, then 5.
  std::string digits = std::to_string(n < 0 ? -(n + 1) + 1ULL : static_cast<unsigned long long>(n));
  // Marks go in from the right, so a mark of several bytes does not shift the places still to
  // come: "1234567" becomes "1234,567", then "1,234,567".
  if (digits.size() >= minimum)
    for (size_t at = digits.size() - 3; at > 0; at = at > 3 ? at - 3 : 0) digits.insert(at, mark);
  return n < 0 ? "-" + digits : digits;
}

const char* Texts::PluralForm(std::string_view code, long long n) {
  const long long a = n < 0 ? -n : n;
  if (code == "id") return "other";
  // French and Brazilian Portuguese say "0 pièce" / "0 moeda" in the singular.
  if (code == "fr" || code == "pt-BR") return a <= 1 ? "one" : "other";
  if (code == "pl") {
    if (a == 1) return "one";
    const long long ten = a % 10, hundred = a % 100;
    // 22 gives "few", but 12 to 14 are excepted, so 12 gives "many", as do 5 and 21.
    return ten >= 2 && ten <= 4 && (hundred < 12 || hundred > 14) ? "few" : "many";
  }
  return a == 1 ? "one" : "other";
}

std::vector<std::string> Texts::PluralForms(std::string_view code) {
  if (code == "id") return {"other"};
  if (code == "pl") return {"few", "many", "one"};
  return {"one", "other"};
}

std::vector<std::string> Texts::Placeholders(std::string_view text) {
  std::vector<std::string> out;
  // Names are listed as often as they occur, so "{a} {b} {a}" gives a, b, a; an opening brace that
  // is never closed ends the scan.
  for (size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
    const size_t close = text.find('}', open);
    if (close == std::string_view::npos) break;
    out.emplace_back(text.substr(open + 1, close - open - 1));
  }
  return out;
}
