#pragma once
#include <functional>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Math.h"

namespace ff {

class Node;

// A parsed template file (see Resources::LoadTemplate); `path` is its resource path, used
// to name it in errors.
struct Template {
  std::string path;
  nlohmann::json root;
};
using TemplatePtr = std::shared_ptr<const Template>;

// Thrown by component factories (and the Field helpers) for a field they cannot use; the
// instantiation reports it with the template and component it came from.
class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text load running on a background thread; poll isDone() once a frame. ok() and text()
// wait for the load when it is still running.
class ResourceRequest {
 public:
  bool isDone() const;
  bool ok() const;
  // The file's content; empty when the load failed.
  const std::string& text() const;
  const std::string& path() const { return path_; }

 private:
  friend class Resources;
  std::string path_;
  std::shared_future<std::optional<std::string>> result_;
};

// A template load running on a background thread; result() is null when it failed.
class TemplateRequest {
 public:
  bool isDone() const;
  bool ok() const;
  TemplatePtr result() const;
  const std::string& path() const { return path_; }

 private:
  friend class Resources;
  std::string path_;
  std::shared_future<TemplatePtr> result_;
};

// Text assets and templates by resource path under the data folder. A resource path is
// relative, '/'-separated and has no extension: "GameData/Level" is the first of
// <data>/GameData/Level.json, .txt, or the exact name. Paths come from catalogue data, so
// absolute paths, ".." parts and NUL characters are refused with one error line, as is a
// missing file; neither ever throws.
class Resources {
 public:
  using ComponentFactory = std::function<void(Node& node, const nlohmann::json& fields)>;

  // The data folder: SetDataDir's value; else $FF_DATA_DIR; else the folder built in.
  // An empty path goes back to the default. Changing it empties the template cache.
  static void SetDataDir(const std::string& path);
  static std::string DataDir();

  static std::optional<std::string> LoadText(const std::string& resourcePath);
  static std::shared_ptr<ResourceRequest> LoadTextAsync(const std::string& resourcePath);

  // Parsed and checked for shape once, then served from the cache. Null (with one error
  // line) for a missing file, bad JSON or a malformed node.
  static TemplatePtr LoadTemplate(const std::string& resourcePath);
  static std::shared_ptr<TemplateRequest> LoadTemplateAsync(const std::string& resourcePath);
  static void ClearTemplateCache();

  // Builds the template's node tree under `parent` (null: a root of the active scene) and
  // returns its root. The tree is built apart and attached only once every node and
  // component is in place, so a failure (unknown component type, a factory rejecting a
  // field) leaves nothing behind: null and one error line naming template and field.
  // Components are added after all nodes exist, so a factory may look up child nodes.
  static Node* Instantiate(const std::string& templatePath, Node* parent);
  static Node* Instantiate(const TemplatePtr& templ, Node* parent);
  static Node* Instantiate(const Template& templ, Node* parent);

  // Names a component type templates may use; a second registration replaces the first.
  static void RegisterComponent(const std::string& typeName, ComponentFactory factory);
  static bool IsComponentRegistered(const std::string& typeName);

  // Field readers for factories: the field's value, `def` when absent, and a TemplateError
  // naming the field when it has the wrong type. Vec3 / Vec4 are arrays of 3 / 4 numbers;
  // a Color is [r, g, b] or [r, g, b, a] in 0..1, or a text "#RRGGBB" / "#RRGGBBAA".
  template <class T>
  static T Field(const nlohmann::json& fields, const std::string& name, const T& def);
  template <class T>
  static T RequiredField(const nlohmann::json& fields, const std::string& name);

 private:
  template <class T>
  static T Convert(const nlohmann::json& v, const std::string& name);
  static Color ParseColor(const nlohmann::json& v, const std::string& name);
  static std::string Shown(const nlohmann::json& v);
};

template <class T>
T Resources::Convert(const nlohmann::json& v, const std::string& name) {
  auto bad = [&](const char* want) {
    return TemplateError("field \"" + name + "\" must be " + want + ", not " + Shown(v));
  };
  if constexpr (std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>) {
    constexpr int n = std::is_same_v<T, Vec3> ? 3 : 4;
    if (!v.is_array() || v.size() != n) throw bad(n == 3 ? "an array of 3 numbers" : "an array of 4 numbers");
    T out{};
    for (int i = 0; i < n; ++i) {
      if (!v[i].is_number()) throw bad(n == 3 ? "an array of 3 numbers" : "an array of 4 numbers");
      out[i] = v[i].template get<float>();
    }
    return out;
  } else if constexpr (std::is_same_v<T, Color>) {
    return ParseColor(v, name);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_boolean()) throw bad("true or false");
    return v.template get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (!v.is_number_integer()) throw bad("an integer");
    return v.template get<T>();
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!v.is_number()) throw bad("a number");
    return v.template get<T>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) throw bad("a text");
    return v.template get<std::string>();
  } else {
    try {
      return v.template get<T>();
    } catch (const nlohmann::json::exception& e) {
      throw TemplateError("field \"" + name + "\": " + e.what());
    }
  }
}

template <class T>
T Resources::Field(const nlohmann::json& fields, const std::string& name, const T& def) {
  if (!fields.is_object()) return def;
  auto it = fields.find(name);
  if (it == fields.end()) return def;
  return Convert<T>(*it, name);
}

template <class T>
T Resources::RequiredField(const nlohmann::json& fields, const std::string& name) {
  if (!fields.is_object() || !fields.contains(name)) throw TemplateError("field \"" + name + "\" is missing");
  return Convert<T>(fields.at(name), name);
}

}  // namespace ff
