#include "presentation/food/ModelBuilder.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>

#include "core/Random.h"

namespace ff {

namespace {

using nlohmann::json;

constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2 * kPi;

// ---------------------------------------------------------------------------------------
// Reading the description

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
        v = v * 16 + d;
      }
      return Color::Hex(v);
    }
    Fail(field, "colour \"" + s + "\" is not #RRGGBB");
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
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

float Num(const json& obj, const char* key, float def, const std::string& path, float lo = -1e9f,
          float hi = 1e9f) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
  if (!it->is_number()) Fail(path + key, "expected a number");
  const float v = it->get<float>();
  if (!(v >= lo && v <= hi)) Fail(path + key, fmt::format("{} is outside {}..{}", v, lo, hi));
  return v;
}

int Int(const json& obj, const char* key, int def, const std::string& path, int lo, int hi) {
  auto it = obj.find(key);
  if (it == obj.end()) return def;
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
          bool required = false) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) Fail(path + key, "missing");
    return def;
  }
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    Fail(path + key, "expected [x, y]");
  const Vec2 v((*it)[0].get<float>(), (*it)[1].get<float>());
  if (v.x < lo || v.x > hi || v.y < lo || v.y > hi) Fail(path + key, "value out of range");
  return v;
}

struct Band {
  float from = 0, to = 1;
  Color color;
  bool hasArc = false;
  float arc0 = 0, arc1 = 0;  // radians, arc0 < arc1 (may exceed 2 pi)
};

struct Segments {
  int count = 0;
  float from = 0, to = 1, wall = 0.3f, phase = 0;
  Color color;
};

struct DetailSpec {
  std::string layout;
  int count = 0;
  Vec2 size{0.04f, 0.025f};
  float height = 0.012f;
  std::vector<Color> colors;
  float from = 0.1f, to = 0.9f;
  bool top = true, bottom = false;
  float angle = 0;  // radians
  float spacing = 0.12f;
  int sides = 6;
  std::string orient = "radial";
  float dome = 0.4f;
  Vec2 at{0, 0};
};

struct BiteSpec {
  float angle;   // radians
  float radius;  // fraction of the half of the smaller footprint side
};

enum class Shape { Disc, Ring, Slab, RoundedSlab, Bread, Leaf, Blob, Patty, FriedEgg, Wedge, HalfMoon, Strip,
                   Mushroom, Drop };

struct Spec {
  std::string shape;
  Shape kind = Shape::Disc;
  Vec2 size;
  float thickness = 0.2f;
  float bevel = 0.025f;
  float corner = 0.2f;
  float hole = 0.45f;
  float dome = 0, bottomDome = 0;
  int lobes = 0;
  float lobeDepth = 0, lobePhase = 0;
  float jitter = 0;
  float rippleAmp = 0, ripplePhase = 0;
  int rippleFreq = 0;
  bool rippleAlongX = false;
  float rimFrom = 0, rimHeight = 0;
  float bumpRadius = 0, bumpHeight = 0;
  Color bumpColor;
  bool hasBump = false;
  Color color, sideColor, bottomColor, biteColor;
  bool hasSide = false, hasBottom = false, hasBite = false;
  std::vector<Band> bands;
  Segments segments;
  Color marbleColor;
  float marbleAmount = 0, marbleScale = 8;
  float noise = 0.035f;
  std::vector<DetailSpec> details;
  std::vector<BiteSpec> bites;
  uint32_t seed = 1;
  int around = 72;

  bool IsRing() const { return kind == Shape::Ring; }
};

const std::vector<std::string> kShapes = {"disc",  "ring",     "slab",  "roundedSlab", "bread",
                                          "leaf",  "blob",     "patty", "friedEgg",    "wedge",
                                          "halfMoon", "strip", "mushroom", "drop"};

uint32_t HashString(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

Spec ParseSpec(const json& j) {
  if (!j.is_object()) throw ModelError("FoodModel: expected an object");
  Spec s;
  s.shape = Str(j, "shape", "", "");
  if (s.shape.empty()) Fail("shape", "missing");
  if (std::find(kShapes.begin(), kShapes.end(), s.shape) == kShapes.end()) {
    std::string known;
    for (auto& k : kShapes) known += (known.empty() ? "" : ", ") + k;
    Fail("shape", "unknown shape \"" + s.shape + "\" (known: " + known + ")");
  }
  s.kind = static_cast<Shape>(std::find(kShapes.begin(), kShapes.end(), s.shape) - kShapes.begin());
  s.size = Pair(j, "size", {}, "", 0.01f, 3.0f, true);
  if (!j.contains("thickness")) Fail("thickness", "missing");
  s.thickness = Num(j, "thickness", 0.2f, "", 0.01f, 1.0f);
  s.seed = j.contains("seed") ? static_cast<uint32_t>(Int(j, "seed", 1, "", 0, 1 << 30))
                              : HashString(s.shape + j.dump().substr(0, 64));
  s.around = Int(j, "around", 24, "", 12, 256);

  // Shape defaults, then the fields.
  if (s.shape == "roundedSlab") s.corner = 0.5f;
  if (s.shape == "leaf") s.lobes = 7, s.lobeDepth = 0.08f, s.jitter = 0.05f, s.rippleAmp = 0.3f, s.rippleFreq = 9;
  if (s.shape == "blob") s.jitter = 0.07f;
  if (s.shape == "patty") s.jitter = 0.03f;
  if (s.shape == "friedEgg") s.jitter = 0.09f, s.hasBump = true, s.bumpRadius = 0.4f, s.bumpHeight = 0.5f,
                             s.bumpColor = Color::Hex(0xFFB81C);
  s.bevel = Num(j, "bevel", s.bevel, "", 0, 0.2f);
  s.corner = Num(j, "corner", s.corner, "", 0, 1);
  s.hole = Num(j, "hole", s.hole, "", 0.05f, 0.85f);
  s.dome = Num(j, "dome", 0, "", -0.5f, 2);
  s.bottomDome = Num(j, "bottomDome", 0, "", -0.5f, 2);
  s.lobes = Int(j, "lobes", s.lobes, "", 0, 40);
  s.lobeDepth = Num(j, "lobeDepth", s.lobeDepth, "", 0, 0.4f);
  s.lobePhase = Num(j, "lobePhase", 0, "", -360, 360) * kDeg2Rad;
  s.jitter = Num(j, "jitter", s.jitter, "", 0, 0.3f);
  if (auto it = j.find("ripple"); it != j.end()) {
    if (!it->is_object()) Fail("ripple", "expected an object");
    s.rippleAmp = Num(*it, "amplitude", 0.3f, "ripple.", 0, 3);
    s.rippleFreq = Int(*it, "frequency", 6, "ripple.", 0, 40);
    s.ripplePhase = Num(*it, "phase", 0, "ripple.", -360, 360) * kDeg2Rad;
    const std::string axis = Str(*it, "axis", "angle", "ripple.");
    if (axis != "angle" && axis != "x") Fail("ripple.axis", "expected \"angle\" or \"x\"");
    s.rippleAlongX = axis == "x";
  }
  // A few rim samples a lobe or ripple wave, so wavy outlines keep their waves.
  if (!j.contains("around")) {
    s.around = std::max(s.around, 3 * s.lobes);
    if (s.rippleAmp != 0 && !s.rippleAlongX) s.around = std::max(s.around, 4 * s.rippleFreq);
  }
  if (auto it = j.find("rim"); it != j.end()) {
    if (!it->is_object()) Fail("rim", "expected an object");
    s.rimFrom = Num(*it, "from", 0.7f, "rim.", 0, 0.98f);
    s.rimHeight = Num(*it, "height", 0.5f, "rim.", 0, 3);
  }
  if (auto it = j.find("bump"); it != j.end()) {
    if (!it->is_object()) Fail("bump", "expected an object");
    s.hasBump = true;
    s.bumpRadius = Num(*it, "radius", s.bumpRadius > 0 ? s.bumpRadius : 0.4f, "bump.", 0.05f, 0.95f);
    s.bumpHeight = Num(*it, "height", s.bumpHeight > 0 ? s.bumpHeight : 0.5f, "bump.", 0, 3);
    if (it->contains("color")) s.bumpColor = ParseColor((*it)["color"], "bump.color");
  }
  if (!j.contains("color")) Fail("color", "missing");
  s.color = ParseColor(j["color"], "color");
  if (j.contains("sideColor")) s.hasSide = true, s.sideColor = ParseColor(j["sideColor"], "sideColor");
  if (j.contains("bottomColor")) s.hasBottom = true, s.bottomColor = ParseColor(j["bottomColor"], "bottomColor");
  if (j.contains("biteColor")) s.hasBite = true, s.biteColor = ParseColor(j["biteColor"], "biteColor");
  if (auto it = j.find("bands"); it != j.end()) {
    if (!it->is_array()) Fail("bands", "expected an array");
    for (size_t i = 0; i < it->size(); ++i) {
      const json& b = (*it)[i];
      const std::string p = "bands[" + std::to_string(i) + "].";
      if (!b.is_object()) Fail(p.substr(0, p.size() - 1), "expected an object");
      Band band;
      band.from = Num(b, "from", 0, p, 0, 1);
      band.to = Num(b, "to", 1.01f, p, 0, 1.01f);
      if (band.to <= band.from) Fail(p + "to", "must be greater than from");
      if (!b.contains("color")) Fail(p + "color", "missing");
      band.color = ParseColor(b["color"], p + "color");
      if (b.contains("arc")) {
        const Vec2 a = Pair(b, "arc", {}, p, -720, 720);
        band.hasArc = true;
        band.arc0 = a.x * kDeg2Rad;
        band.arc1 = a.y * kDeg2Rad;
        if (band.arc1 <= band.arc0) Fail(p + "arc", "end must be greater than start");
      }
      if (band.to >= 1) band.to = 1.01f;
      s.bands.push_back(band);
    }
  }
  if (auto it = j.find("segments"); it != j.end()) {
    if (!it->is_object()) Fail("segments", "expected an object");
    s.segments.count = Int(*it, "count", 6, "segments.", 1, 24);
    s.segments.from = Num(*it, "from", 0.15f, "segments.", 0, 1);
    s.segments.to = Num(*it, "to", 0.85f, "segments.", 0, 1);
    s.segments.wall = Num(*it, "wall", 0.3f, "segments.", 0, 0.9f);
    s.segments.phase = Num(*it, "phase", 0, "segments.", -360, 360) * kDeg2Rad;
    if (!it->contains("color")) Fail("segments.color", "missing");
    s.segments.color = ParseColor((*it)["color"], "segments.color");
  }
  if (auto it = j.find("marbling"); it != j.end()) {
    if (!it->is_object()) Fail("marbling", "expected an object");
    if (!it->contains("color")) Fail("marbling.color", "missing");
    s.marbleColor = ParseColor((*it)["color"], "marbling.color");
    s.marbleAmount = Num(*it, "amount", 0.3f, "marbling.", 0, 1);
    s.marbleScale = Num(*it, "scale", 8, "marbling.", 0.5f, 60);
  }
  s.noise = Num(j, "noise", s.noise, "", 0, 0.3f);
  if (auto it = j.find("details"); it != j.end()) {
    if (!it->is_array()) Fail("details", "expected an array");
    for (size_t i = 0; i < it->size(); ++i) {
      const json& d = (*it)[i];
      const std::string p = "details[" + std::to_string(i) + "].";
      if (!d.is_object()) Fail(p.substr(0, p.size() - 1), "expected an object");
      DetailSpec ds;
      ds.layout = Str(d, "layout", "random", p);
      static const std::vector<std::string> layouts = {"random", "ring", "chambers", "grid", "lines", "center"};
      if (std::find(layouts.begin(), layouts.end(), ds.layout) == layouts.end())
        Fail(p + "layout", "unknown layout \"" + ds.layout + "\"");
      ds.count = Int(d, "count", 12, p, 0, 400);
      ds.size = Pair(d, "size", ds.size, p, 0.003f, 1.0f);
      ds.height = Num(d, "height", ds.height, p, 0, 0.2f);
      if (d.contains("colors")) {
        if (!d["colors"].is_array() || d["colors"].empty()) Fail(p + "colors", "expected a non-empty array");
        for (size_t k = 0; k < d["colors"].size(); ++k)
          ds.colors.push_back(ParseColor(d["colors"][k], p + "colors[" + std::to_string(k) + "]"));
      } else if (d.contains("color")) {
        ds.colors.push_back(ParseColor(d["color"], p + "color"));
      } else {
        Fail(p + "color", "missing");
      }
      ds.from = Num(d, "from", ds.from, p, 0, 1);
      ds.to = Num(d, "to", ds.to, p, 0, 1);
      const std::string faces = Str(d, "faces", "top", p);
      if (faces != "top" && faces != "bottom" && faces != "both")
        Fail(p + "faces", "expected \"top\", \"bottom\" or \"both\"");
      ds.top = faces != "bottom";
      ds.bottom = faces != "top";
      ds.angle = Num(d, "angle", 0, p, -360, 360) * kDeg2Rad;
      ds.spacing = Num(d, "spacing", ds.spacing, p, 0.01f, 1);
      ds.sides = Int(d, "sides", ds.sides, p, 3, 16);
      ds.orient = Str(d, "orient", ds.orient, p);
      if (ds.orient != "radial" && ds.orient != "tangent" && ds.orient != "random" && ds.orient != "fixed")
        Fail(p + "orient", "expected radial, tangent, random or fixed");
      ds.dome = Num(d, "dome", ds.dome, p, 0, 3);
      ds.at = Pair(d, "at", ds.at, p, -1, 1);
      s.details.push_back(ds);
    }
  }
  if (auto it = j.find("bites"); it != j.end()) {
    if (!it->is_array() || it->size() < 2) Fail("bites", "expected an array of two bites");
    for (size_t i = 0; i < it->size(); ++i) {
      const std::string p = "bites[" + std::to_string(i) + "].";
      if (!(*it)[i].is_object()) Fail(p.substr(0, p.size() - 1), "expected an object");
      s.bites.push_back({Num((*it)[i], "angle", 90, p, -360, 360) * kDeg2Rad,
                         Num((*it)[i], "radius", 0.4f, p, 0.1f, 0.8f)});
    }
  } else {
    s.bites = {{62 * kDeg2Rad, 0.4f}, {100 * kDeg2Rad, 0.4f}};
  }
  return s;
}

// ---------------------------------------------------------------------------------------
// Noise

uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

float Hash01(int x, int y, uint32_t seed) {
  return (Mix(static_cast<uint32_t>(x) * 73856093u ^ Mix(static_cast<uint32_t>(y) * 19349663u ^ seed)) & 0xffffff) /
         16777215.0f;
}

float ValueNoise(Vec2 p, uint32_t seed) {
  const float fx = std::floor(p.x), fy = std::floor(p.y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = p.x - fx, ty = p.y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
  const float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Brightness jitter tied to a position, so a vertex looks the same in every variant;
// smooth blotches rather than per-vertex speckle, which would streak along the fans.
float PositionJitter(Vec3 p, uint32_t seed) {
  const float a = ValueNoise(Vec2(p.x, p.y) * 11.0f + Vec2(p.z * 5.0f), seed);
  const float b = ValueNoise(Vec2(p.x, p.y) * 27.0f, seed ^ 0x9e3779b9u);
  return (0.7f * a + 0.3f * b) * 2 - 1;
}

float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

Color Scale(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Color Clamp01(Color c) {
  return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
          std::clamp(c.a, 0.0f, 1.0f)};
}

// ---------------------------------------------------------------------------------------
// Outline: the shape is star-shaped around the origin; its rim is a radius per angle.

float RoundBox(Vec2 q, Vec2 half, float r) {
  const Vec2 d = glm::abs(q) - half + Vec2(r);
  return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - r;
}

// Signed distance to a convex polygon given counter-clockwise.
float ConvexPolygon(Vec2 q, const std::vector<Vec2>& pts) {
  float inside = -1e9f, dist = 1e9f;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    const Vec2 e = b - a, w = q - a;
    const float h = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    dist = std::min(dist, glm::length(w - e * h));
    const Vec2 n = glm::normalize(Vec2(e.y, -e.x));  // outward for CCW
    inside = std::max(inside, glm::dot(w, n));
  }
  return inside > 0 ? dist : inside;
}

// Inside test in coordinates normalised to the footprint box [-1, 1]^2.
bool InsideShape(const Spec& s, Vec2 q) {
  switch (s.kind) {
    case Shape::Slab:
    case Shape::RoundedSlab: return RoundBox(q, {1, 1}, s.corner) < 0;
    case Shape::Bread:
      return RoundBox(q - Vec2(0, -0.33f), {0.86f, 0.67f}, 0.14f) < 0 ||
             glm::length(q - Vec2(-0.48f, 0.42f)) < 0.52f || glm::length(q - Vec2(0.48f, 0.42f)) < 0.52f;
    case Shape::Wedge: {
      static const std::vector<Vec2> tri = {{0, -0.78f}, {0.8f, 0.8f}, {-0.8f, 0.8f}};
      return ConvexPolygon(q, tri) < 0.2f;
    }
    case Shape::HalfMoon: return q.x * q.x + 0.25f * (q.y + 1) * (q.y + 1) < 1 && q.y > -1;
    case Shape::Strip: {
      const float w = 0.16f;
      return RoundBox({q.x, q.y - w * std::sin(2.5f * kPi * q.x)}, {1, 1 - w}, 0.45f) < 0;
    }
    case Shape::Mushroom: {
      const float cy = (q.y + 0.15f) / 1.15f;
      const bool cap = q.x * q.x + cy * cy < 1 && q.y > -0.22f;
      return cap || RoundBox(q - Vec2(0, -0.6f), {0.36f, 0.4f}, 0.16f) < 0;
    }
    case Shape::Drop: {
      if (std::abs(q.y) >= 1) return false;
      const float w = std::sqrt(1 - q.y * q.y) * (0.3f + 0.7f * std::sqrt((q.y + 1) * 0.5f));
      return std::abs(q.x) < w * 1.08f;
    }
    default: return glm::dot(q, q) < 1;  // disc, ring, leaf, blob, patty, friedEgg
  }
}

class Outline {
 public:
  static constexpr int kTable = 720;

  explicit Outline(const Spec& s) {
    const Vec2 half = s.size * 0.5f;
    const float reach = std::max(half.x, half.y) * 1.5f;
    Random rng(s.seed ^ 0x5bd1e995u);
    float ph[6];
    for (float& p : ph) p = rng.Range(0.0f, kTau);
    radius_.resize(kTable);
    for (int i = 0; i < kTable; ++i) {
      const float th = kTau * i / kTable;
      const Vec2 d(std::cos(th), std::sin(th));
      auto inside = [&](float t) { return InsideShape(s, (d * t) / half); };
      const int steps = 64;
      float lo = 0, hi = reach;
      for (int k = 1; k <= steps; ++k) {
        const float t = reach * k / steps;
        if (!inside(t)) {
          hi = t;
          break;
        }
        lo = t;
      }
      for (int k = 0; k < 16; ++k) {
        const float m = 0.5f * (lo + hi);
        (inside(m) ? lo : hi) = m;
      }
      float r = lo;
      float mod = 1 + s.lobeDepth * std::cos(s.lobes * th + s.lobePhase);
      if (s.jitter > 0) {
        float n = 0;
        for (int k = 0; k < 5; ++k) n += std::sin((k + 2) * th + ph[k]) / (k + 2);
        mod += s.jitter * n;
      }
      radius_[i] = r * mod;
    }
    // Lobes and jitter may push the rim out of the footprint box: shrink to fit.
    float mx = 0, my = 0;
    for (int i = 0; i < kTable; ++i) {
      const float th = kTau * i / kTable;
      mx = std::max(mx, std::abs(radius_[i] * std::cos(th)));
      my = std::max(my, std::abs(radius_[i] * std::sin(th)));
    }
    const float k = std::min({1.0f, half.x / std::max(mx, 1e-6f), half.y / std::max(my, 1e-6f)});
    for (float& r : radius_) r *= k * 0.999f;
  }

  float Radius(float th) const {
    float u = th / kTau;
    u -= std::floor(u);
    const float f = u * kTable;
    const int i = static_cast<int>(f) % kTable;
    const float t = f - std::floor(f);
    return radius_[i] + (radius_[(i + 1) % kTable] - radius_[i]) * t;
  }

 private:
  std::vector<float> radius_;
};

struct Circle {
  Vec2 c;
  float r;
};

// The bites of a variant as unions of circles: a big round bite with tooth scallops.
std::vector<Circle> BiteCircles(const Spec& s, const Outline& outline, int count) {
  std::vector<Circle> out;
  const float halfMin = 0.5f * std::min(s.size.x, s.size.y);
  for (int b = 0; b < count && b < static_cast<int>(s.bites.size()); ++b) {
    const float th = s.bites[b].angle;
    const float rb = s.bites[b].radius * halfMin;
    const Vec2 d(std::cos(th), std::sin(th));
    const Vec2 c = d * (outline.Radius(th) + 0.22f * rb);
    out.push_back({c, rb});
    const float in = th + kPi;
    for (float a : {-56.0f, -19.0f, 19.0f, 56.0f}) {
      const float ang = in + a * kDeg2Rad;
      out.push_back({c + Vec2(std::cos(ang), std::sin(ang)) * (0.9f * rb), 0.3f * rb});
    }
  }
  return out;
}

// Where the ray from the origin at direction d first enters one of the circles.
float FirstEntry(const std::vector<Circle>& circles, Vec2 d, float limit) {
  float best = limit;
  for (const Circle& c : circles) {
    const float b = glm::dot(d, c.c);
    const float disc = b * b - glm::dot(c.c, c.c) + c.r * c.r;
    if (disc < 0) continue;
    const float t0 = b - std::sqrt(disc);
    const float t1 = b + std::sqrt(disc);
    if (t1 <= 0) continue;
    best = std::min(best, std::max(t0, 0.0f));
  }
  return best;
}

// ---------------------------------------------------------------------------------------
// The piece: rim samples, surfaces, colours

struct Sample {
  float th;
  Vec2 d;
  float R;   // unbitten outer radius
  float Rb;  // outer radius after the bites
  float Rin; // inner radius (rings)
  bool bitten;
};

class Piece {
 public:
  Piece(const Spec& s, const Outline& outline, FoodVariant variant) : s_(s), outline_(outline) {
    h_ = s.thickness;
    e_ = std::min(s.bevel, 0.4f * h_);
    if (s.IsRing()) e_ = std::min(e_, 0.2f * (1 - s.hole) * 0.5f * std::min(s.size.x, s.size.y));
    bites_ = BiteCircles(s, outline_, static_cast<int>(variant));
    BuildSamples();
    BuildRings();
  }

  const Spec& spec() const { return s_; }
  float Bevel() const { return e_; }
  const std::vector<Sample>& Samples() const { return samples_; }
  const std::vector<float>& Rings() const { return rings_; }
  const std::vector<Circle>& Bites() const { return bites_; }

  float OuterR(float th) const { return outline_.Radius(th); }
  float BittenR(float th) const {
    const float R = outline_.Radius(th);
    const float rb = FirstEntry(bites_, {std::cos(th), std::sin(th)}, R);
    return std::max(rb, 0.15f * R);
  }
  float InnerR(float th, float Rb) const {
    if (!s_.IsRing()) return 0;
    return std::min(s_.hole * outline_.Radius(th), Rb - (2 * e_ + 0.025f));
  }

  // The radius of a top-face ring at rho for a sample. Rings keep their unbitten places
  // and only the outer ones are squeezed in front of a bite, so heights and colours line
  // up with the whole piece.
  float RadiusAt(const Sample& sm, float rho) const {
    const float a = s_.IsRing() ? sm.Rin + e_ : 0.0f;
    const float full = sm.R - e_ - a, room = sm.Rb - e_ - a;
    return a + Squeeze(rho * full, room, full);
  }
  static float Squeeze(float u, float room, float full) {
    if (room >= full - 1e-6f) return u * (room / std::max(full, 1e-6f));
    const float k = 0.7f * room;
    if (u <= k) return u;
    // Linear, so squeezed rings keep their order and never collapse onto each other.
    return k + (u - k) * (room - k) / (full - k);
  }

  // Relative radius against the unbitten piece, which drives colours and heights.
  float RhoU(float th, float r) const {
    const float R = outline_.Radius(th);
    if (!s_.IsRing()) return std::clamp(r / std::max(R - e_, 1e-4f), 0.0f, 1.0f);
    const float in = s_.hole * R + e_, out = R - e_;
    return std::clamp((r - in) / std::max(out - in, 1e-4f), 0.0f, 1.0f);
  }

  float Ripple(float th, float rho, Vec2 p) const {
    if (s_.rippleAmp == 0) return 0;
    if (s_.rippleAlongX)
      return s_.rippleAmp * h_ * std::sin(s_.rippleFreq * kPi * p.x / (0.5f * s_.size.x) + s_.ripplePhase);
    return s_.rippleAmp * h_ * std::sin(s_.rippleFreq * th + s_.ripplePhase) * rho * rho;
  }
  float DomeShape(float rho) const {
    if (s_.IsRing()) {
      const float c = 2 * rho - 1;
      return 1 - c * c;
    }
    return 1 - rho * rho;
  }
  float BumpShape(float rho) const {
    if (!s_.hasBump || rho >= s_.bumpRadius) return 0;
    const float u = rho / s_.bumpRadius;
    return std::pow(1 - u * u, 0.55f);
  }
  float TopZ(float th, float rho, Vec2 p) const {
    const float rim = s_.rimHeight > 0 ? s_.rimHeight * h_ * Smooth(s_.rimFrom, 1, rho) : 0;
    return -0.5f * h_ - s_.dome * h_ * DomeShape(rho) - s_.bumpHeight * h_ * BumpShape(rho) - rim +
           Ripple(th, rho, p);
  }
  float BottomZ(float th, float rho, Vec2 p) const {
    return 0.5f * h_ + s_.bottomDome * h_ * DomeShape(rho) + Ripple(th, rho, p);
  }

  // Top colour at an angle and relative radius, before jitter.
  Color TopColor(float th, float rho, Vec2 p) const {
    Color c = s_.color;
    const Segments& sg = s_.segments;
    if (sg.count > 0 && rho >= sg.from && rho <= sg.to) {
      const float w = kTau / sg.count;
      float f = (th - sg.phase) / w;
      f -= std::floor(f);
      const float edge = 0.5f * sg.wall;
      const float inner = Smooth(edge, edge + 0.06f, f) * (1 - Smooth(1 - edge - 0.06f, 1 - edge, f));
      const float radial = Smooth(sg.from, sg.from + 0.05f, rho) * (1 - Smooth(sg.to - 0.05f, sg.to, rho));
      c = Lerp(c, sg.color, inner * radial);
    }
    if (s_.marbleAmount > 0) {
      const float n = ValueNoise(p * s_.marbleScale, s_.seed * 7 + 3);
      const float t = Smooth(1 - s_.marbleAmount, 1 - s_.marbleAmount + 0.12f, n);
      c = Lerp(c, s_.marbleColor, t);
    }
    for (const Band& b : s_.bands) {
      if (rho < b.from || rho >= b.to) continue;
      if (b.hasArc) {
        float a = th;
        while (a < b.arc0) a += kTau;
        while (a >= b.arc0 + kTau) a -= kTau;
        if (a > b.arc1) continue;
      }
      c = b.color;
    }
    if (s_.hasBump && rho < s_.bumpRadius) {
      // Lighter crown on the bump so it reads as round.
      const float u = rho / s_.bumpRadius;
      c = Lerp(Scale(s_.bumpColor, 1.08f), s_.bumpColor, u * u);
    }
    return c;
  }
  Color BottomColor(float th, float rho, Vec2 p) const {
    if (s_.hasBottom) {
      Color c = s_.bottomColor;
      if (s_.marbleAmount > 0) {
        const float n = ValueNoise(p * s_.marbleScale, s_.seed * 7 + 3);
        c = Lerp(c, s_.marbleColor, Smooth(1 - s_.marbleAmount, 1 - s_.marbleAmount + 0.12f, n));
      }
      return c;
    }
    // The underside shows the same pattern as the top, without the bump.
    const Color c = TopColorNoBump(th, rho, p);
    return Scale(c, 0.93f);
  }
  Color TopColorNoBump(float th, float rho, Vec2 p) const {
    if (!s_.hasBump || rho >= s_.bumpRadius) return TopColor(th, rho, p);
    return TopColor(th, s_.bumpRadius + 0.001f, p);
  }
  Color SideColor(float th) const {
    if (s_.hasSide) return s_.sideColor;
    return Scale(TopColorNoBump(th, 0.999f, {}), 0.88f);
  }
  Color InnerSideColor(float th) const {
    if (s_.hasSide) return s_.sideColor;
    return Scale(TopColorNoBump(th, 0.001f, {}), 0.85f);
  }
  Color BiteColor(float th, float r) const {
    if (s_.hasBite) return s_.biteColor;
    return Scale(TopColorNoBump(th, RhoU(th, r), {}), 0.9f);
  }

  // Whether a point of the top face lies inside the bitten piece, `margin` inside the rim.
  bool InsideTop(Vec2 p, float margin) const {
    const float r = glm::length(p);
    const float th = std::atan2(p.y, p.x);
    const float Rb = BittenR(th);
    if (r > Rb - e_ - margin) return false;
    if (s_.IsRing() && r < InnerR(th, Rb) + e_ + margin) return false;
    return true;
  }
  Vec3 Surface(Vec2 p, bool top) const {
    const float th = std::atan2(p.y, p.x);
    const float rho = RhoU(th, glm::length(p));
    return {p.x, p.y, top ? TopZ(th, rho, p) : BottomZ(th, rho, p)};
  }

 private:
  void BuildSamples() {
    std::vector<float> angles;
    const int n = s_.around;
    for (int i = 0; i < n; ++i) angles.push_back(kTau * i / n);
    // Finer steps where the bites cut the rim, so the scallops show.
    for (size_t b = 0; b < bites_.size(); b += 5) {
      const Circle& c = bites_[b];
      const float dist = glm::length(c.c);
      const float span = std::asin(std::min(1.0f, 1.25f * c.r / std::max(dist, 1e-4f)));
      const float mid = std::atan2(c.c.y, c.c.x);
      const float step = 6.0f * kDeg2Rad;
      for (float a = mid - span; a <= mid + span; a += step) {
        float w = a;
        while (w < 0) w += kTau;
        while (w >= kTau) w -= kTau;
        angles.push_back(w);
      }
    }
    std::sort(angles.begin(), angles.end());
    std::vector<float> merged;
    for (float a : angles)
      if (merged.empty() || a - merged.back() > 0.5f * kDeg2Rad) merged.push_back(a);
    if (merged.size() > 1 && merged.front() + kTau - merged.back() < 0.5f * kDeg2Rad) merged.pop_back();
    for (float th : merged) {
      Sample sm;
      sm.th = th;
      sm.d = {std::cos(th), std::sin(th)};
      sm.R = outline_.Radius(th);
      sm.Rb = BittenR(th);
      sm.Rin = InnerR(th, sm.Rb);
      sm.bitten = sm.Rb < sm.R - 1e-4f;
      samples_.push_back(sm);
    }
  }

  void BuildRings() {
    // Band edges become rings so colour changes stay crisp; the rest are spread for the
    // dome and the ripples.
    std::vector<float> fixed;
    for (const Band& b : s_.bands) {
      if (b.from > 0.02f) fixed.push_back(b.from);
      if (b.to < 0.98f) fixed.push_back(b.to);
    }
    if (s_.segments.count > 0) {
      fixed.push_back(s_.segments.from);
      fixed.push_back(s_.segments.to);
    }
    if (s_.hasBump) {
      fixed.push_back(s_.bumpRadius);
      for (float f : {0.35f, 0.65f, 0.87f}) fixed.push_back(f * s_.bumpRadius);
    }
    if (s_.rimHeight > 0)
      for (float f : {0.0f, 0.5f, 0.8f}) fixed.push_back(s_.rimFrom + f * (1 - s_.rimFrom));
    // Curved or patterned faces need more rings to shade; flat plain ones do with two.
    const bool curved = s_.dome != 0 || s_.rippleAmp != 0 || s_.marbleAmount > 0 || s_.rimHeight > 0;
    std::vector<float> soft = s_.IsRing() ? std::vector<float>{0.5f}
                              : curved    ? std::vector<float>{0.45f, 0.82f}
                                          : std::vector<float>{0.5f, 0.84f};
    std::vector<float> all;
    for (float f : fixed)
      if (f > 0.02f && f < 0.98f) all.push_back(f);
    for (float f : soft) {
      bool near = false;
      for (float g : fixed) near = near || std::abs(f - g) < 0.08f;
      if (!near) all.push_back(f);
    }
    std::sort(all.begin(), all.end());
    if (s_.IsRing()) rings_.push_back(0);
    for (float f : all)
      if (rings_.empty() || f - rings_.back() > 0.015f) rings_.push_back(f);
    rings_.push_back(1);
  }

  const Spec& s_;
  const Outline& outline_;
  float h_ = 0.2f, e_ = 0.02f;
  std::vector<Circle> bites_;
  std::vector<Sample> samples_;
  std::vector<float> rings_;
};

// ---------------------------------------------------------------------------------------
// Mesh assembly

class Assembler {
 public:
  uint32_t Add(Vec3 p, Color c, int group) {
    mesh_.vertices.push_back({p, Vec3(0), Clamp01(c)});
    groups_.push_back(group);
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
  }
  // a, b, c in right-handed order around the outward normal; stored in the left-handed
  // counter-clockwise order the renderer expects.
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    mesh_.indices.push_back(a);
    mesh_.indices.push_back(c);
    mesh_.indices.push_back(b);
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  int NewGroup() { return nextGroup_++; }
  Mesh& mesh() { return mesh_; }

  // Smooth normals per group: corners of one group at one place share a normal, except
  // across creases sharper than about 70 degrees (the cusps between bites), where the
  // vertex is split so each side keeps its own.
  void ComputeNormals() {
    const size_t nv = mesh_.vertices.size();
    const size_t tris = mesh_.indices.size() / 3;
    // Cluster the vertices by group and place.
    using Key = std::tuple<int, long, long, long>;
    std::vector<Key> keys(nv);
    for (size_t i = 0; i < nv; ++i) {
      const Vec3 p = mesh_.vertices[i].position;
      keys[i] = {groups_[i], std::lround(p.x * 2e4), std::lround(p.y * 2e4), std::lround(p.z * 2e4)};
    }
    std::vector<uint32_t> order(nv);
    for (size_t i = 0; i < nv; ++i) order[i] = static_cast<uint32_t>(i);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    std::vector<uint32_t> cluster(nv);
    uint32_t clusters = 0;
    for (size_t k = 0; k < nv; ++k) {
      if (k > 0 && keys[order[k]] != keys[order[k - 1]]) ++clusters;
      cluster[order[k]] = clusters;
    }
    ++clusters;
    // Faces around each cluster, as offsets into one array.
    std::vector<Vec3> faceN(tris);
    std::vector<uint32_t> start(clusters + 1, 0);
    for (size_t t = 0; t < tris; ++t) {
      const uint32_t i0 = mesh_.indices[3 * t], i1 = mesh_.indices[3 * t + 1], i2 = mesh_.indices[3 * t + 2];
      const Vec3 p0 = mesh_.vertices[i0].position, p1 = mesh_.vertices[i1].position, p2 = mesh_.vertices[i2].position;
      faceN[t] = glm::cross(p2 - p0, p1 - p0);  // outward for the stored left-handed order
      for (uint32_t i : {i0, i1, i2}) ++start[cluster[i] + 1];
    }
    for (uint32_t c = 0; c < clusters; ++c) start[c + 1] += start[c];
    std::vector<uint32_t> faces(start[clusters]);
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (size_t t = 0; t < tris; ++t)
      for (int c = 0; c < 3; ++c) faces[fill[cluster[mesh_.indices[3 * t + c]]]++] = static_cast<uint32_t>(t);

    auto unit = [](Vec3 n) {
      const float len = glm::length(n);
      return len > 1e-12f ? n / len : Vec3(0, 0, -1);
    };
    std::vector<Vec3> faceU(tris);
    for (size_t t = 0; t < tris; ++t) faceU[t] = unit(faceN[t]);
    std::vector<bool> set(nv, false);
    std::vector<std::vector<uint32_t>> splits(nv);
    for (size_t t = 0; t < tris; ++t) {
      for (int c = 0; c < 3; ++c) {
        const uint32_t i = mesh_.indices[3 * t + c];
        const uint32_t cl = cluster[i];
        Vec3 sum(0);
        for (uint32_t k = start[cl]; k < start[cl + 1]; ++k)
          if (glm::dot(faceU[faces[k]], faceU[t]) > 0.34f) sum += faceN[faces[k]];
        const Vec3 n = unit(sum);
        if (!set[i]) {
          mesh_.vertices[i].normal = n;
          set[i] = true;
          continue;
        }
        if (glm::dot(mesh_.vertices[i].normal, n) >= 0.995f) continue;
        uint32_t use = 0;
        for (uint32_t j : splits[i])
          if (glm::dot(mesh_.vertices[j].normal, n) >= 0.995f) use = j;
        if (!use) {
          Vertex v = mesh_.vertices[i];
          v.normal = n;
          mesh_.vertices.push_back(v);
          groups_.push_back(groups_[i]);
          use = static_cast<uint32_t>(mesh_.vertices.size() - 1);
          splits[i].push_back(use);
        }
        mesh_.indices[3 * t + c] = use;
      }
    }
  }

 private:
  Mesh mesh_;
  std::vector<int> groups_;
  int nextGroup_ = 1;
};

// A vertex that may be split in two along a colour seam: `in` for the strip inside the
// ring, `out` for the strip outside it.
struct RingVertex {
  uint32_t in, out;
};

Color Jittered(const Spec& s, Color c, Vec3 p) {
  return Scale(c, 1 + s.noise * PositionJitter(p, s.seed));
}

bool Differs(Color a, Color b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.03f;
}

void BuildBody(const Piece& pc, Assembler& as) {
  const Spec& s = pc.spec();
  const auto& sm = pc.Samples();
  const auto& rings = pc.Rings();
  const size_t n = sm.size(), k = rings.size();
  constexpr float kEps = 0.004f;
  const bool ring = s.IsRing();

  auto face = [&](bool top) {
    std::vector<std::vector<RingVertex>> grid(n, std::vector<RingVertex>(k));
    for (size_t i = 0; i < n; ++i) {
      for (size_t r = 0; r < k; ++r) {
        const float rad = pc.RadiusAt(sm[i], rings[r]);
        const Vec2 p = sm[i].d * rad;
        const float rho = pc.RhoU(sm[i].th, rad);
        const Vec3 pos(p, top ? pc.TopZ(sm[i].th, rho, p) : pc.BottomZ(sm[i].th, rho, p));
        auto colorAt = [&](float rr) {
          return top ? pc.TopColor(sm[i].th, rr, p) : pc.BottomColor(sm[i].th, rr, p);
        };
        const Color ci = Jittered(s, colorAt(std::max(0.0f, rho - kEps)), pos);
        const Color co = Jittered(s, colorAt(std::min(1.0f, rho + kEps)), pos);
        RingVertex v;
        v.in = as.Add(pos, ci, 0);
        v.out = Differs(ci, co) ? as.Add(pos, co, 0) : v.in;
        grid[i][r] = v;
      }
    }
    if (!ring) {
      // Centre fan.
      const Vec3 cpos(0, 0, top ? pc.TopZ(0, 0, {}) : pc.BottomZ(0, 0, {}));
      const Color cc = Jittered(s, top ? pc.TopColor(0, 0, {}) : pc.BottomColor(0, 0, {}), cpos);
      const uint32_t c = as.Add(cpos, cc, 0);
      for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        if (top) as.Tri(c, grid[j][0].in, grid[i][0].in);
        else as.Tri(c, grid[i][0].in, grid[j][0].in);
      }
    }
    for (size_t r = 0; r + 1 < k; ++r) {
      for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const uint32_t a = grid[i][r].out, b = grid[j][r].out, c = grid[j][r + 1].in, d = grid[i][r + 1].in;
        if (top) as.Quad(a, b, c, d);
        else as.Quad(a, d, c, b);
      }
    }
    return grid;
  };
  const auto topGrid = face(true);
  const auto botGrid = face(false);

  // Rounded outer wall: top edge, upper shoulder, lower shoulder, bottom edge.
  auto wall = [&](bool outer) {
    std::vector<std::array<uint32_t, 4>> col(n);
    const size_t rt = outer ? k - 1 : 0;
    for (size_t i = 0; i < n; ++i) {
      const Sample& q = sm[i];
      const float edgeR = outer ? q.Rb : q.Rin;
      const Vec2 p = q.d * edgeR;
      const float rhoTop = outer ? 1.0f : 0.0f;
      const Vec2 pt = q.d * pc.RadiusAt(q, rhoTop);
      const float zt = pc.TopZ(q.th, pc.RhoU(q.th, glm::length(pt)), pt);
      const float zb = pc.BottomZ(q.th, pc.RhoU(q.th, glm::length(pt)), pt);
      const float zs = std::min(0.55f * pc.Bevel(), 0.3f * (zb - zt));
      Color wc = outer ? (q.bitten ? pc.BiteColor(q.th, edgeR) : pc.SideColor(q.th)) : pc.InnerSideColor(q.th);
      const Vec3 b(p, zt + zs), c(p, zb - zs);
      col[i] = {outer ? topGrid[i][rt].out : topGrid[i][rt].in, as.Add(b, Jittered(s, wc, b), 0),
                as.Add(c, Jittered(s, Scale(wc, 0.92f), c), 0), outer ? botGrid[i][rt].out : botGrid[i][rt].in};
    }
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      for (int m = 0; m < 3; ++m) {
        if (outer) as.Quad(col[i][m], col[j][m], col[j][m + 1], col[i][m + 1]);
        else as.Quad(col[i][m], col[i][m + 1], col[j][m + 1], col[j][m]);
      }
    }
  };
  wall(true);
  if (ring) wall(false);
}

// ---------------------------------------------------------------------------------------
// Details: small pucks set into a face

struct Puck {
  Vec2 c;
  Vec2 half;    // semi-axes
  float angle;  // of the first axis
  int sides;
  Color color;
  float height;
  float dome;
  bool top;
};

std::vector<Vec2> Footprint(const Puck& p) {
  std::vector<Vec2> pts;
  const float ca = std::cos(p.angle), sa = std::sin(p.angle);
  const bool box = p.sides == 4;
  for (int i = 0; i < p.sides; ++i) {
    const float a = (box ? 0.25f * kPi : 0.0f) + kTau * i / p.sides;
    Vec2 l(p.half.x * std::cos(a), p.half.y * std::sin(a));
    if (box) l *= std::sqrt(2.0f);
    pts.push_back(p.c + Vec2(ca * l.x - sa * l.y, sa * l.x + ca * l.y));
  }
  return pts;
}

bool PuckFits(const Piece& pc, const Puck& p, float margin) {
  if (!pc.InsideTop(p.c, margin)) return false;
  for (Vec2 q : Footprint(p))
    if (!pc.InsideTop(q, margin)) return false;
  return true;
}

// Places the details on the whole piece; the bitten variants keep those the bites spare.
std::vector<Puck> PlaceDetails(const Piece& whole) {
  const Spec& s = whole.spec();
  std::vector<Puck> out;
  Random rng(s.seed * 2654435761u + 17);
  const float margin = 0.006f;
  for (const DetailSpec& d : s.details) {
    std::vector<Puck> mine;
    auto make = [&](Vec2 c, float ang) {
      Puck p;
      p.c = c;
      p.half = d.size * 0.5f;
      p.angle = ang;
      // Specks of a few pixels read the same as boxes.
      p.sides = std::max(p.half.x, p.half.y) < 0.016f ? std::min(d.sides, 4) : d.sides;
      p.color = d.colors[static_cast<size_t>(rng.Range(0, static_cast<int>(d.colors.size())))];
      p.color = Scale(p.color, 1 + rng.Range(-0.05f, 0.05f));
      p.height = d.height;
      p.dome = d.dome;
      return p;
    };
    auto orientFor = [&](Vec2 c) {
      const float radial = std::atan2(c.y, c.x);
      if (d.orient == "radial") return radial;
      if (d.orient == "tangent") return radial + 0.5f * kPi;
      if (d.orient == "fixed") return d.angle;
      return rng.Range(0.0f, kTau);
    };
    auto farEnough = [&](const Puck& p) {
      const float need = std::max(p.half.x, p.half.y) * 2.1f;
      for (const Puck& q : mine)
        if (glm::length(q.c - p.c) < std::max(need, std::max(q.half.x, q.half.y) * 2.1f)) return false;
      return true;
    };
    auto rimPoint = [&](float th, float rho) {
      Sample sm{th, {std::cos(th), std::sin(th)}, whole.OuterR(th), whole.OuterR(th), 0, false};
      sm.Rin = whole.InnerR(th, sm.Rb);
      return sm.d * whole.RadiusAt(sm, rho);
    };
    if (d.layout == "random") {
      for (int tries = 0; tries < d.count * 40 && static_cast<int>(mine.size()) < d.count; ++tries) {
        const float th = rng.Range(0.0f, kTau);
        const float u = rng.Range(0.0f, 1.0f);
        const float rho = std::sqrt(d.from * d.from + (d.to * d.to - d.from * d.from) * u);
        const Vec2 c = rimPoint(th, rho);
        Puck p = make(c, orientFor(c));
        if (PuckFits(whole, p, margin) && farEnough(p)) mine.push_back(p);
      }
    } else if (d.layout == "ring") {
      const float rho = 0.5f * (d.from + d.to);
      for (int i = 0; i < d.count; ++i) {
        const float th = d.angle + kTau * (i + 0.5f) / d.count + rng.Range(-0.06f, 0.06f);
        const Vec2 c = rimPoint(th, rho);
        Puck p = make(c, orientFor(c));
        if (PuckFits(whole, p, margin)) mine.push_back(p);
      }
    } else if (d.layout == "chambers") {
      const int segs = std::max(1, s.segments.count);
      const float w = kTau / segs;
      const int per = std::max(1, d.count / segs);
      for (int k = 0; k < segs; ++k) {
        const float mid = s.segments.phase + (k + 0.5f) * w;
        int placed = 0;
        for (int tries = 0; tries < per * 40 && placed < per; ++tries) {
          const float th = mid + rng.Range(-0.22f, 0.22f) * w;
          const float rho = rng.Range(d.from, d.to);
          const Vec2 c = rimPoint(th, rho);
          Puck p = make(c, orientFor(c));
          if (PuckFits(whole, p, margin) && farEnough(p)) mine.push_back(p), ++placed;
        }
      }
    } else if (d.layout == "grid") {
      const float ca = std::cos(d.angle), sa = std::sin(d.angle);
      const float ext = std::max(s.size.x, s.size.y);
      for (float u = -ext; u <= ext; u += d.spacing)
        for (float v = -ext; v <= ext; v += d.spacing) {
          const Vec2 c(ca * u - sa * v, sa * u + ca * v);
          Puck p = make(c, d.angle);
          if (PuckFits(whole, p, margin)) mine.push_back(p);
        }
    } else if (d.layout == "lines") {
      // Parallel marks across the face, cut into dashes that keep inside the rim.
      const float ca = std::cos(d.angle), sa = std::sin(d.angle);
      const int lines = std::max(1, d.count);
      const float ext = std::max(s.size.x, s.size.y);
      for (int l = 0; l < lines; ++l) {
        const float v = (l - 0.5f * (lines - 1)) * d.spacing;
        for (float u = -ext; u <= ext; u += d.size.x + 0.005f) {
          const Vec2 c(ca * u - sa * v, sa * u + ca * v);
          Puck p = make(c, d.angle);
          if (PuckFits(whole, p, margin)) mine.push_back(p);
        }
      }
    } else if (d.layout == "center") {
      const Vec2 c = d.at * (s.size * 0.5f);
      Puck p = make(c, orientFor(c));
      if (d.orient == "radial") p.angle = d.angle;
      if (PuckFits(whole, p, margin)) mine.push_back(p);
    }
    for (const Puck& p : mine) {
      if (d.top) out.push_back(p), out.back().top = true;
      if (d.bottom) {
        Puck b = p;
        b.top = false;
        out.push_back(b);
      }
    }
  }
  return out;
}

void BuildPuck(const Piece& pc, const Puck& p, Assembler& as) {
  const Spec& s = pc.spec();
  const std::vector<Vec2> pts = Footprint(p);
  // Sit on the surface: deep enough under every footprint point, raised by the height.
  float zlo = 1e9f, zhi = -1e9f;
  for (Vec2 q : pts) {
    const float z = pc.Surface(q, p.top).z;
    zlo = std::min(zlo, z);
    zhi = std::max(zhi, z);
  }
  const float zc = pc.Surface(p.c, p.top).z;
  zlo = std::min(zlo, zc);
  zhi = std::max(zhi, zc);
  float z1, z2;  // z1 < z2; the exposed cap is z1 on the top face, z2 on the bottom
  if (p.top) {
    z1 = zlo - p.height;
    z2 = zhi + 0.008f;
  } else {
    z1 = zlo - 0.008f;
    z2 = zhi + p.height;
  }
  const int cap = as.NewGroup(), side = as.NewGroup(), under = as.NewGroup();
  const size_t n = pts.size();
  std::vector<uint32_t> a(n), b(n), sa(n), sb(n);
  const Color top = p.color, low = Scale(p.color, 0.8f);
  for (size_t i = 0; i < n; ++i) {
    const Vec3 pa(pts[i], z1), pb(pts[i], z2);
    a[i] = as.Add(pa, Jittered(s, p.top ? top : low, pa), p.top ? cap : under);
    b[i] = as.Add(pb, Jittered(s, p.top ? low : top, pb), p.top ? under : cap);
    sa[i] = as.Add(pa, p.top ? top : low, side);
    sb[i] = as.Add(pb, p.top ? low : top, side);
  }
  // A domed cap needs its raised centre; a flat one, and the underside sunk into the
  // body, are plain fans over the outline (two triangles fewer each).
  const float domeH = p.dome * p.height;
  const bool domed = domeH > 0;
  const uint32_t ca = p.top && domed ? as.Add({p.c, z1 - domeH}, Scale(top, 1.08f), cap) : a[0];
  const uint32_t cb = !p.top && domed ? as.Add({p.c, z2 + domeH}, Scale(top, 1.08f), cap) : b[0];
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    if (ca != a[i] && ca != a[j]) as.Tri(ca, a[j], a[i]);
    if (cb != b[i] && cb != b[j]) as.Tri(cb, b[i], b[j]);
    as.Quad(sa[i], sa[j], sb[j], sb[i]);
  }
}

std::array<Mesh, kFoodVariantCount> BuildVariants(const Spec& s, int mask) {
  std::array<Mesh, kFoodVariantCount> out;
  const Outline outline(s);
  const std::vector<Puck> details = PlaceDetails(Piece(s, outline, FoodVariant::Whole));
  float zmin = 0, zmax = 0;
  for (int v = 0; v < kFoodVariantCount; ++v) {
    if (v != 0 && !(mask & (1 << v))) continue;
    Piece pc(s, outline, static_cast<FoodVariant>(v));
    Assembler as;
    BuildBody(pc, as);
    for (const Puck& p : details)
      if (v == 0 || PuckFits(pc, p, 0.004f)) BuildPuck(pc, p, as);
    Mesh& m = as.mesh();
    if (v == 0) {
      zmin = 1e9f;
      zmax = -1e9f;
      for (const Vertex& vx : m.vertices) {
        zmin = std::min(zmin, vx.position.z);
        zmax = std::max(zmax, vx.position.z);
      }
    }
    const float k = s.thickness / std::max(zmax - zmin, 1e-6f);
    const float mid = 0.5f * (zmin + zmax);
    for (Vertex& vx : m.vertices) vx.position.z = (vx.position.z - mid) * k;
    as.ComputeNormals();
    if (v == 0 || (mask & (1 << v))) out[v] = std::move(m);
  }
  for (Mesh& m : out) ++m.version;
  return out;
}

}  // namespace

FoodMaterial FoodMaterial::FromJson(const nlohmann::json& j, const FoodMaterial& defaults, const std::string& name) {
  FoodMaterial m = defaults;
  if (j.is_null()) return m;
  if (!j.is_object()) Fail(name, "expected an object");
  const std::string p = name + ".";
  m.saturation = Num(j, "saturation", m.saturation, p, 0, 2);
  m.brightness = Num(j, "brightness", m.brightness, p, 0, 2);
  if (j.contains("tint")) m.tint = ParseColor(j["tint"], p + "tint");
  m.tintAmount = Num(j, "tintAmount", m.tintAmount, p, 0, 1);
  m.gloss = Num(j, "gloss", m.gloss, p, 0, 1);
  return m;
}

Mesh ModelBuilder::Build(const nlohmann::json& model, FoodVariant variant) {
  const Spec s = ParseSpec(model);
  auto all = BuildVariants(s, 1 << static_cast<int>(variant));
  return std::move(all[static_cast<int>(variant)]);
}

std::array<Mesh, kFoodVariantCount> ModelBuilder::BuildAll(const nlohmann::json& model) {
  return BuildVariants(ParseSpec(model), 0b111);
}

float ModelBuilder::Thickness(const nlohmann::json& model) { return ParseSpec(model).thickness; }

Vec2 ModelBuilder::Footprint(const nlohmann::json& model) { return ParseSpec(model).size; }

const std::vector<std::string>& ModelBuilder::Shapes() { return kShapes; }

Color ModelBuilder::ApplyMaterial(Color c, const FoodMaterial& m) {
  const float luma = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  Color g{luma + (c.r - luma) * m.saturation, luma + (c.g - luma) * m.saturation, luma + (c.b - luma) * m.saturation,
          c.a};
  g = Scale(g, m.brightness);
  g = Lerp(g, Color(m.tint.r * m.brightness, m.tint.g * m.brightness, m.tint.b * m.brightness, c.a), m.tintAmount);
  return Clamp01(g);
}

Mesh ModelBuilder::Recolored(const Mesh& mesh, const FoodMaterial& material) {
  Mesh out = mesh;
  for (Vertex& v : out.vertices) v.color = ApplyMaterial(v.color, material);
  ++out.version;
  return out;
}

}  // namespace ff
