#pragma once
#include <nlohmann/json.hpp>
#include <string>

// The reader's message for any of its error kinds (syntax, a number too large for a double,
// bad UTF-8, ...) without its "[json.exception.parse_error.101] " tag.
inline std::string JsonErrorText(const nlohmann::json::exception& e) {
  std::string what = e.what();
  const auto tag = what.find("] ");
  return tag == std::string::npos ? what : what.substr(tag + 2);
}
