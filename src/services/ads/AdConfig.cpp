/*
 * Turns the ad configuration's JSON text into a checked AdConfig, or into one error line. Parse
 * reads the plain settings, then units, scenes and creatives; units must come before scenes, which
 * refer to them by code. It fills a local object that is returned only when the whole text passes.
 * The small readers each check one field and throw Bad with a ready message, which Parse catches
 * and turns into an empty optional. Apply is a separate step that overwrites values Parse
 * produced.
 */
#include "services/ads/AdConfig.h"

#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Ad {
namespace {

using nlohmann::json;

// Text limits count bytes, not characters, because they are compared with std::string::size().
constexpr size_t kMaxName = 64;
constexpr size_t kMaxText = 200;
constexpr size_t kMaxUnits = 64;
constexpr size_t kMaxCreatives = 64;
constexpr size_t kMaxBytes = 256 * 1024;

// Not derived from std::exception, so Parse needs a catch clause of its own for it.
struct Bad {
  std::string line;
};

// A text from the file as an error line may quote it: short, on one line.
std::string Shown(const std::string& text) {
  std::string out = text.substr(0, kMaxName);
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, compare
  // below 0x20 and be replaced by a question mark.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

// The result refers into `obj`, so it must not outlive it. `where` is put straight before the key
// and brings its own separator, as in "unit 3: ".
const json& Member(const json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) throw Bad{where + "\"" + key + "\" is missing"};
  return *it;
}

// An absent key yields `def` unchecked, while a present one must be a number within `lo` and `hi`,
// both included. The range is tested on the double, so 1e300 is refused before the narrowing to
// float.
float Number(const json& obj, const char* key, float def, float lo, float hi, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_number()) throw Bad{where + "\"" + key + "\" must be a number"};
  const double v = it->get<double>();
  if (!std::isfinite(v) || v < lo || v > hi)
    throw Bad{fmt::format("{}\"{}\" must be between {:g} and {:g}", where, key, lo, hi)};
  return static_cast<float>(v);
}

// `required` rules out both a missing key and an empty text; without it, both give an empty
// string. A wrong type or a text over `maxLength` throws either way.
std::string Text(const json& obj, const char* key, size_t maxLength, const std::string& where, bool required = true) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) throw Bad{where + "\"" + key + "\" is missing"};
    return {};
  }
  if (!it->is_string()) throw Bad{where + "\"" + key + "\" must be a text"};
  std::string s = it->get<std::string>();
  if (required && s.empty()) throw Bad{where + "\"" + key + "\" is empty"};
  if (s.size() > maxLength) throw Bad{where + "\"" + key + "\" is longer than " + std::to_string(maxLength)};
  return s;
}

AdFormat Format(const std::string& name, const std::string& where) {
  if (name == "inter") return AdFormat::Inter;
  if (name == "reward") return AdFormat::Reward;
  if (name == "banner") return AdFormat::Banner;
  if (name == "native") return AdFormat::Native;
  throw Bad{where + "\"format\" must be inter, reward, banner or native, not \"" + Shown(name) + "\""};
}

// The game's own scenes show one format each; the rewarded one must be there.
struct SceneFormat {
  const char* scene;
  AdFormat format;
};
constexpr SceneFormat kSceneFormats[] = {{"main_inter", AdFormat::Inter},
                                         {"main_reward", AdFormat::Reward},
                                         {"banner", AdFormat::Banner},
                                         {"native", AdFormat::Native}};
constexpr const char* kRequiredScene = "main_reward";

// Null means the scene has no fixed format, not that it is refused: Parse accepts other scene
// names too. The pointer stays valid, as it points into the constant table.
const AdFormat* FormatOfScene(const std::string& scene) {
  for (const SceneFormat& s : kSceneFormats)
    if (scene == s.scene) return &s.format;
  return nullptr;
}

// Tries each icon kind in turn, so the accepted names are exactly those Icons::Name gives.
ff::IconKind Icon(const std::string& name, const std::string& where) {
  for (int i = 0; i < ff::Icons::kCount; ++i)
    if (name == ff::Icons::Name(static_cast<ff::IconKind>(i))) return static_cast<ff::IconKind>(i);
  throw Bad{where + "\"icon\" names no icon: \"" + Shown(name) + "\""};
}

ff::Color HexColor(const std::string& text, const std::string& where) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (text.size() != 7 || text[0] != '#') throw Bad{where + "\"color\" must be #RRGGBB"};
  uint32_t v = 0;
  for (size_t i = 1; i < 7; ++i) {
    const int d = hex(text[i]);
    if (d < 0) throw Bad{where + "\"color\" must be #RRGGBB"};
    // Each digit moves the earlier ones up by four bits: for #FF8000, v is 255 after the second
    // digit, 4088 after the third and 0xFF8000 at the end.
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return ff::Color::Hex(v);
}

}  // namespace

const char* FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Inter: return "inter";
    case AdFormat::Reward: return "reward";
    case AdFormat::Banner: return "banner";
    case AdFormat::Native: return "native";
  }
  return "?";
}

std::optional<FillMode> ParseFillMode(const std::string& text) {
  if (text == "house") return FillMode::House;
  if (text == "none") return FillMode::None;
  if (text == "fill") return FillMode::Fill;
  return std::nullopt;
}

// The pointer is into `units` and can go stale when that vector grows; Parse resolves scene codes
// only after the last unit is in.
const AdUnitConfig* AdConfig::Unit(const std::string& code) const {
  for (const auto& u : units)
    if (u.code == code) return &u;
  return nullptr;
}

// Overwrites the configured values in place, so returning to House takes a new Parse. None sets
// only the rate to 0 and keeps each unit's delay; Fill sets rate 1 and delay 0.
void AdConfig::Apply(FillMode mode) {
  if (mode == FillMode::House) return;
  for (auto& u : units) {
    u.fillRate = mode == FillMode::Fill ? 1.0f : 0.0f;
    if (mode == FillMode::Fill) u.loadSeconds = 0;
  }
}

std::optional<AdConfig> AdConfig::Parse(const std::string& text, std::string& error) {
  error.clear();
  // Checked before parsing, so an oversized text costs no parse.
  if (text.size() > kMaxBytes) {
    error = "larger than " + std::to_string(kMaxBytes / 1024) + " KiB";
    return std::nullopt;
  }
  // With exceptions off, a syntax error comes back as a discarded value.
  json root = json::parse(text, nullptr, /*allow_exceptions*/ false);
  if (root.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  try {
    if (!root.is_object()) throw Bad{"the top level must be an object"};
    AdConfig cfg;
    cfg.version = Text(root, "version", kMaxName, "");
    // An absent key keeps the default from AdConfig's own initialiser, which is passed in as
    // `def`.
    cfg.retrySeconds = Number(root, "retrySeconds", cfg.retrySeconds, 0.5f, 3600, "");
    cfg.interCloseSeconds = Number(root, "interCloseSeconds", cfg.interCloseSeconds, 0, 30, "");
    cfg.rewardSeconds = Number(root, "rewardSeconds", cfg.rewardSeconds, 1, 120, "");
    cfg.bannerHeightPoints = Number(root, "bannerHeightPoints", cfg.bannerHeightPoints, 20, 120, "");
    if (auto fb = root.find("fb"); fb != root.end()) {
      if (!fb->is_object()) throw Bad{"\"fb\" must be an object"};
      cfg.autoRefreshBannerItv = Number(*fb, "autoRefreshBannerItv", cfg.autoRefreshBannerItv, 5, 3600, "fb: ");
    }

    const json& units = Member(root, "units", "");
    if (!units.is_array()) throw Bad{"\"units\" must be a list"};
    if (units.size() > kMaxUnits) throw Bad{"more than " + std::to_string(kMaxUnits) + " units"};
    for (size_t i = 0; i < units.size(); ++i) {
      const std::string where = "unit " + std::to_string(i + 1) + ": ";
      const json& u = units[i];
      if (!u.is_object()) throw Bad{where + "must be an object"};
      AdUnitConfig unit;
      unit.code = Text(u, "code", kMaxName, where);
      // Looked up before the unit is added, or it would find itself.
      if (cfg.Unit(unit.code)) throw Bad{where + "code \"" + Shown(unit.code) + "\" is used twice"};
      unit.channel = Text(u, "channel", kMaxName, where);
      if (unit.channel != "fb" && unit.channel != "ggo" && unit.channel != "house")
        throw Bad{where + "\"channel\" must be fb, ggo or house, not \"" + Shown(unit.channel) + "\""};
      unit.format = Format(Text(u, "format", kMaxName, where), where);
      unit.placement = Text(u, "placement", kMaxName, where);
      unit.fillRate = Number(u, "fillRate", 1, 0, 1, where);
      unit.loadSeconds = Number(u, "loadSeconds", 1, 0, 600, where);
      cfg.units.push_back(std::move(unit));
    }

    const json& scenes = Member(root, "scenes", "");
    if (!scenes.is_object()) throw Bad{"\"scenes\" must be an object of unit lists"};
    if (scenes.size() > kMaxUnits) throw Bad{"more than " + std::to_string(kMaxUnits) + " scenes"};
    for (auto it = scenes.begin(); it != scenes.end(); ++it) {
      const std::string where = "scene \"" + Shown(it.key()) + "\": ";
      if (it.key().empty() || it.key().size() > kMaxName) throw Bad{where + "bad name"};
      if (!it->is_array()) throw Bad{where + "must be a list of unit codes"};
      std::vector<std::string> codes;
      for (const json& c : *it) {
        if (!c.is_string()) throw Bad{where + "must be a list of unit codes"};
        const std::string code = c.get<std::string>();
        const AdUnitConfig* unit = cfg.Unit(code);
        if (!unit) throw Bad{where + "names no unit \"" + Shown(code) + "\""};
        if (const AdFormat* format = FormatOfScene(it.key()); format && unit->format != *format)
          throw Bad{where + "unit \"" + Shown(code) + "\" is " + FormatName(unit->format) + ", the scene shows only " +
                    FormatName(*format)};
        // Comparing with the first code is enough, since each later one had to match it to get in.
        // The first was resolved on its own turn, so this lookup cannot give null.
        if (!codes.empty() && unit->format != cfg.Unit(codes.front())->format)
          throw Bad{where + "mixes ad formats"};
        codes.push_back(code);
      }
      cfg.scenes[it.key()] = std::move(codes);
    }
    if (!cfg.scenes.count(kRequiredScene)) throw Bad{std::string("\"scenes\" has no \"") + kRequiredScene + "\""};

    const json& creatives = Member(root, "creatives", "");
    if (!creatives.is_array() || creatives.empty()) throw Bad{"\"creatives\" must be a list of at least one"};
    if (creatives.size() > kMaxCreatives) throw Bad{"more than " + std::to_string(kMaxCreatives) + " creatives"};
    for (size_t i = 0; i < creatives.size(); ++i) {
      const std::string where = "creative " + std::to_string(i + 1) + ": ";
      const json& c = creatives[i];
      if (!c.is_object()) throw Bad{where + "must be an object"};
      Creative cr;
      cr.title = Text(c, "title", kMaxText, where);
      cr.body = Text(c, "body", kMaxText, where);
      cr.cta = Text(c, "cta", kMaxName, where);
      cr.icon = Icon(Text(c, "icon", kMaxName, where), where);
      cr.color = HexColor(Text(c, "color", kMaxName, where), where);
      cfg.creatives.push_back(std::move(cr));
    }
    return cfg;
  } catch (const Bad& b) {
    error = b.line;
  } catch (const std::exception& e) {
    error = e.what();
  }
  return std::nullopt;
}

}  // namespace Ad
