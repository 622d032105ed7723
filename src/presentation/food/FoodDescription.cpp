/*
 * Turns one food's JSON description into the parameters of an extruded mesh. Parsing fills a
 * single result from top to bottom: the shape is settled first, it sets its own defaults, and the
 * fields that follow overwrite them. Optional groups such as ripple, rim and bump are read when
 * present, and so are the arrays of bands, details and bites. Angles come in degrees and are
 * stored in radians. The first bad field throws, so no half-filled result gets out.
 */
#include "presentation/food/FoodDescription.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "presentation/food/DescriptionFields.h"
#include "presentation/food/FoodShapes.h"

namespace ff {

namespace {

using nlohmann::json;
using namespace fields;

// FNV-1a over the bytes, with the product wrapping at 32 bits. The unsigned char keeps bytes above
// 127 positive, so a text gives the same seed in each build, which std::hash does not promise.
uint32_t HashString(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

}  // namespace

ExtrusionParams FoodDescription::Parse(const json& j) {
  if (!j.is_object()) throw ModelError("FoodModel: expected an object");
  ExtrusionParams s;
  const std::vector<std::string>& shapes = FoodShapes::Names();
  const std::string shape = Str(j, "shape", "", "");
  if (shape.empty()) Fail("shape", "missing");
  if (std::find(shapes.begin(), shapes.end(), shape) == shapes.end()) {
    std::string known;
    for (auto& k : shapes) known += (known.empty() ? "" : ", ") + k;
    Fail("shape", "unknown shape \"" + shape + "\" (known: " + known + ")");
  }
  // The position in the name list becomes the enum value, so FoodShapes::Names() must keep the
  // order of FoodShape.
  const auto kind = static_cast<FoodShape>(std::find(shapes.begin(), shapes.end(), shape) - shapes.begin());
  float corner = 0.2f;
  s.size = Pair(j, "size", {}, "", 0.01f, 3.0f, true);
  if (!j.contains("thickness")) Fail("thickness", "missing");
  s.thickness = Num(j, "thickness", 0.2f, "", 0.01f, 1.0f);
  // Without a "seed", one is derived from the shape and the first 64 characters of the
  // description's JSON text, so the same description gets the same seed on each load. Two of the
  // same shape that differ only after that point share one.
  s.seed = j.contains("seed") ? static_cast<uint32_t>(Int(j, "seed", 1, "", 0, 1 << 30))
                              : HashString(shape + j.dump().substr(0, 64));
  s.around = Int(j, "around", 24, "", 12, 256);

  // Shape defaults, then the fields.
  if (shape == "roundedSlab") corner = 0.5f;
  // These defaults must stay above the field reads, which pass the current values as their
  // fallback: a leaf without "lobes" keeps 7, and one with "lobes": 3 gets 3.
  if (shape == "leaf") s.lobes = 7, s.lobeDepth = 0.08f, s.jitter = 0.05f, s.rippleAmp = 0.3f, s.rippleFreq = 9;
  if (shape == "blob") s.jitter = 0.07f;
  if (shape == "patty") s.jitter = 0.03f;
  if (shape == "friedEgg") s.jitter = 0.09f, s.hasBump = true, s.bumpRadius = 0.4f, s.bumpHeight = 0.5f,
                           s.bumpColor = Color::Hex(0xFFB81C);
  s.bevel = Num(j, "bevel", s.bevel, "", 0, 0.2f);
  corner = Num(j, "corner", corner, "", 0, 1);
  s.hole = Num(j, "hole", s.hole, "", 0.05f, 0.85f);
  s.dome = Num(j, "dome", 0, "", -0.5f, 2);
  s.bottomDome = Num(j, "bottomDome", 0, "", -0.5f, 2);
  s.lobes = Int(j, "lobes", s.lobes, "", 0, 40);
  s.lobeDepth = Num(j, "lobeDepth", s.lobeDepth, "", 0, 0.4f);
  s.lobePhase = Num(j, "lobePhase", 0, "", -360, 360) * kDeg2Rad;
  s.jitter = Num(j, "jitter", s.jitter, "", 0, 0.3f);
  if (auto it = j.find("ripple"); it != j.end()) {
    if (!it->is_object()) Fail("ripple", "expected an object");
    // Once a ripple object is given, the defaults here replace the shape's: a leaf whose ripple
    // leaves out "frequency" gets 6, not 9.
    s.rippleAmp = Num(*it, "amplitude", 0.3f, "ripple.", 0, 3);
    s.rippleFreq = Int(*it, "frequency", 6, "ripple.", 0, 40);
    s.ripplePhase = Num(*it, "phase", 0, "ripple.", -360, 360) * kDeg2Rad;
    const std::string axis = Str(*it, "axis", "angle", "ripple.");
    if (axis != "angle" && axis != "x") Fail("ripple.axis", "expected \"angle\" or \"x\"");
    s.rippleAlongX = axis == "x";
  }
  // A few rim samples a lobe or ripple wave, so wavy outlines keep their waves.
  if (!j.contains("around")) {
    // A plain leaf has 7 lobes and ripple frequency 9, so 24 is first kept against 21 and then
    // raised to 36. A given "around" is used as it stands.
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
    // The fried egg has set its bump already, so fields left out keep its values; where the radius
    // or height so far is not above zero, they fall back to 0.4 and 0.5.
    s.bumpRadius = Num(*it, "radius", s.bumpRadius > 0 ? s.bumpRadius : 0.4f, "bump.", 0.05f, 0.95f);
    s.bumpHeight = Num(*it, "height", s.bumpHeight > 0 ? s.bumpHeight : 0.5f, "bump.", 0, 3);
    if (it->contains("color")) s.bumpColor = ParseColor((*it)["color"], "bump.color");
  }
  if (!j.contains("color")) Fail("color", "missing");
  s.color = ParseColor(j["color"], "color");
  if (j.contains("sideColor")) s.hasSide = true, s.sideColor = ParseColor(j["sideColor"], "sideColor");
  if (j.contains("bottomColor")) s.hasBottom = true, s.bottomColor = ParseColor(j["bottomColor"], "bottomColor");
  if (j.contains("biteColor")) s.hasNotchColor = true, s.notchColor = ParseColor(j["biteColor"], "biteColor");
  if (auto it = j.find("bands"); it != j.end()) {
    if (!it->is_array()) Fail("bands", "expected an array");
    for (size_t i = 0; i < it->size(); ++i) {
      const json& b = (*it)[i];
      const std::string p = "bands[" + std::to_string(i) + "].";
      if (!b.is_object()) Fail(p.substr(0, p.size() - 1), "expected an object");
      ExtrusionBand band;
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
        // An arc over the zero angle must be written past a full turn: [350, 10] is refused, while
        // [350, 370] passes and is stored as about 6.11 to 6.46 radians.
        if (band.arc1 <= band.arc0) Fail(p + "arc", "end must be greater than start");
      }
      // An end written as 1 is stored like an absent one, a little past 1, so the value 1 itself
      // lies below the end.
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
      ExtrusionDetail ds;
      const std::string layout = Str(d, "layout", "random", p);
      static const std::vector<std::string> layouts = {"random", "ring", "chambers", "grid", "lines", "center"};
      const auto found = std::find(layouts.begin(), layouts.end(), layout);
      if (found == layouts.end()) Fail(p + "layout", "unknown layout \"" + layout + "\"");
      // The index is cast to DetailLayout, so the list must keep that enum's order. The same holds
      // for the orientations below and DetailOrientation.
      ds.layout = static_cast<DetailLayout>(found - layouts.begin());
      ds.count = Int(d, "count", 12, p, 0, 400);
      ds.size = Pair(d, "size", ds.size, p, 0.003f, 1.0f);
      ds.height = Num(d, "height", ds.height, p, 0, 0.2f);
      // "colors" wins when both keys are given, and a detail with neither is refused, so ds.colors
      // has at least one entry from here on.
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
      static const std::vector<std::string> orients = {"radial", "tangent", "random", "fixed"};
      const std::string orient = Str(d, "orient", "radial", p);
      const auto way = std::find(orients.begin(), orients.end(), orient);
      if (way == orients.end()) Fail(p + "orient", "expected radial, tangent, random or fixed");
      ds.orient = static_cast<DetailOrientation>(way - orients.begin());
      ds.dome = Num(d, "dome", ds.dome, p, 0, 3);
      ds.at = Pair(d, "at", ds.at, p, -1, 1);
      s.details.push_back(ds);
    }
  }
  if (auto it = j.find("bites"); it != j.end()) {
    // Fewer than two bites are refused; extra ones are kept in the order given.
    if (!it->is_array() || it->size() < 2) Fail("bites", "expected an array of two bites");
    for (size_t i = 0; i < it->size(); ++i) {
      const std::string p = "bites[" + std::to_string(i) + "].";
      if (!(*it)[i].is_object()) Fail(p.substr(0, p.size() - 1), "expected an object");
      s.notches.push_back({Num((*it)[i], "angle", 90, p, -360, 360) * kDeg2Rad,
                         Num((*it)[i], "radius", 0.4f, p, 0.1f, 0.8f)});
    }
  } else {
    // Default bites at 62 and 100 degrees, about 1.08 and 1.75 radians. They apply when the key is
    // absent; an empty array is an error.
    s.notches = {{62 * kDeg2Rad, 0.4f}, {100 * kDeg2Rad, 0.4f}};
  }
  s.ring = kind == FoodShape::Ring;
  // Comes after the fields because it needs the final corner: the field's value if given, else 0.5
  // for a roundedSlab and 0.2 for other shapes.
  s.inside = FoodShapes::Inside(kind, corner);
  return s;
}

}  // namespace ff
