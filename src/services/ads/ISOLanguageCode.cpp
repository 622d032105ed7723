/*
 * Cuts the two-letter territory out of a POSIX locale name and returns it in upper case, or an
 * empty string.
 */
#include "services/ads/ISOLanguageCode.h"

#include <cstdlib>

std::string ISOLanguageCode::CountryOf(const std::string& locale) {
  // language[_TERRITORY][.codeset][@modifier]
  const size_t underscore = locale.find('_');
  if (underscore == std::string::npos) return "";
  std::string country;
  for (size_t i = underscore + 1; i < locale.size() && locale[i] != '.' && locale[i] != '@'; ++i)
    country += locale[i];
  // A longer territory, such as the 001 of en_001, is no two-letter code.
  if (country.size() != 2) return "";
  for (char& c : country) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return "";
  }
  return country;
}

// LC_ALL=C beside LANG=de_AT gives an empty string, since the search ends at LC_ALL.
std::string ISOLanguageCode::GetCountryCode() {
  // The first variable that is set decides, as for the C library's own lookup.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return CountryOf(v);
  return "";
}
