#pragma once
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>

#include "core/Math.h"

namespace ff {

// A model description that cannot be built: the message names the field.
class ModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Readers of the fields of a model description (a template component). A missing key
// gives `def`; a value of the wrong type or outside lo..hi throws ModelError naming the
// field as `path` + `key`.
namespace fields {

[[noreturn]] void Fail(const std::string& field, const std::string& why);
// "#RRGGBB", or [r, g, b] / [r, g, b, a] with channels in 0..1.
Color ParseColor(const nlohmann::json& j, const std::string& field);
float Num(const nlohmann::json& obj, const char* key, float def, const std::string& path, float lo = -1e9f,
          float hi = 1e9f);
int Int(const nlohmann::json& obj, const char* key, int def, const std::string& path, int lo, int hi);
std::string Str(const nlohmann::json& obj, const char* key, const std::string& def, const std::string& path);
// [x, y], both within lo..hi.
Vec2 Pair(const nlohmann::json& obj, const char* key, Vec2 def, const std::string& path, float lo, float hi,
          bool required = false);

}  // namespace fields
}  // namespace ff
