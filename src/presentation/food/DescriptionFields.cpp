/*
 * Reads single values out of a model description and refuses bad ones with an error that names the
 * field. The keyed readers look up their key, hand back the default when it is absent, and
 * otherwise check the value before returning it. Failures go through one function that throws, so
 * a caller gets a value or an exception.
 */
#include "presentation/food/DescriptionFields.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace ff::fields {

using nlohmann::json;

// Being noreturn lets a reader end in a call to it with no return after it, as the colour reader
// does.
[[noreturn]] void Fail(const std::string& field, const std::string& why) {
  throw ModelError("field '" + field + "': " + why);
}

Color ParseColor(const json& j, const std::string& field) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s.size() == 7 && s[0] == '#') {
      unsigned v = 0;
      for (size_t i = 1; i < 7; ++i) {
        const char c = s[i];
        unsigned d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = 10 + c - 'a';
        else if (c >= 'A' && c <= 'F') d = 10 + c - 'A';
        else Fail(field, "colour \"" + s + "\" is not #RRGGBB");
        // Moves the digits so far up one hex place and adds the new one: "#FF8000" ends as
        // 0xFF8000, with red in the highest byte.
        v = v * 16 + d;
      }
      return Color::Hex(v);
    }
    Fail(field, "colour \"" + s + "\" is not #RRGGBB");
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha stays 1 when three channels are given.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) Fail(field, "colour channels must be numbers");
      c[i] = j[i].get<float>();
      if (c[i] < 0 || c[i] > 1) Fail(field, "colour channels must lie in 0..1");
    }
    return {c[0], c[1], c[2], c[3]};
  }
  Fail(field, "expected a colour (\"#RRGGBB\" or [r,g,b])");
}

float Num(const json& obj, const char* key, float def, const std::string& path, float lo, float hi) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_number()) Fail(path + key, "expected a number");
  const float v = it->get<float>();
  // Written as a negated test so that NaN, which fails both comparisons, is refused too.
  if (!(v >= lo && v <= hi)) Fail(path + key, fmt::format("{} is outside {}..{}", v, lo, hi));
  return v;
}

int Int(const json& obj, const char* key, int def, const std::string& path, int lo, int hi) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  // A number written with a decimal point, such as 6.0, is parsed as a float and refused here.
  if (!it->is_number_integer()) Fail(path + key, "expected an integer");
  const int v = it->get<int>();
  if (v < lo || v > hi) Fail(path + key, fmt::format("{} is outside {}..{}", v, lo, hi));
  return v;
}

std::string Str(const json& obj, const char* key, const std::string& def, const std::string& path) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_string()) Fail(path + key, "expected a text");
  return it->get<std::string>();
}

Vec2 Pair(const json& obj, const char* key, Vec2 def, const std::string& path, float lo, float hi,
          bool required) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) Fail(path + key, "missing");
    // The default is returned unchecked, so it may lie outside lo..hi.
    return def;
  }
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    Fail(path + key, "expected [x, y]");
  const Vec2 v((*it)[0].get<float>(), (*it)[1].get<float>());
  if (v.x < lo || v.x > hi || v.y < lo || v.y > hi) Fail(path + key, "value out of range");
  return v;
}

}  // namespace ff::fields
