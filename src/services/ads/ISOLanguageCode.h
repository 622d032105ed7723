#pragma once
#include <string>

// The country of the device's default locale.
class ISOLanguageCode {
 public:
  ISOLanguageCode() = delete;
  // From LC_ALL, else LC_MESSAGES, else LANG ("de_AT.UTF-8" gives "AT"); empty for a
  // locale without a country ("C", "POSIX", "en").
  static std::string GetCountryCode();
  // The same rule on one locale name.
  static std::string CountryOf(const std::string& locale);
};
