/*
 * Draws the game's icons with plain functions that paint shapes in a unit square, y upward,
 * through a pen that maps them onto the target rectangle. Later shapes cover earlier ones, so the
 * order of calls is the order of layers, and many outlines are just a larger dark shape painted
 * first. Drawn wraps such a function as a drawer, and a table indexed by IconKind picks it, so the
 * enum, the table and the list of names must keep the same order.
 */
#include "presentation/icons/Icons.h"

#include <cmath>
#include <vector>

#include "ui/IconPen.h"
#include "ui/UiPainter.h"

namespace ff {
namespace {

constexpr float kPi = 3.14159265358979f;

const Color kWhite(1, 1, 1, 1);
const Color kGoldLight = Color::Hex(0xFFE066);
const Color kGold = Color::Hex(0xF5B82E);
const Color kGoldDark = Color::Hex(0xC7851A);
const Color kBrownLine = Color::Hex(0x5A3520);

void Coin(IconPen& d) {
  // The dark disc sits 0.04 lower than the gold one, so it shows below it as the coin's edge.
  d.Circle(0.5f, 0.46f, 0.46f, kGoldDark);
  d.Circle(0.5f, 0.5f, 0.46f, d.V(kGoldLight, kGold, 0, 0.04f, 1, 0.92f));
  d.Ring(0.5f, 0.5f, 0.33f, 0.05f, Color::Hex(0xE09A20));
  // A raised star in the middle.
  std::vector<Vec2> star;
  for (int i = 0; i < 10; ++i) {
    // Starts at the top and steps by 36 degrees: even indexes are tips at radius 0.21, odd ones
    // are notches at 0.09.
    const float a = (90 + 36 * i) * kDeg2Rad, rr = i % 2 ? 0.09f : 0.21f;
    // The painter behind d.p works in its own units, so points pass through d.P and lengths
    // through d.L; the pen's own methods take unit coordinates.
    star.push_back(d.P(0.5f + std::cos(a) * rr, 0.5f + std::sin(a) * rr));
  }
  // Star = centre pentagon plus five points (each convex).
  std::vector<Vec2> inner;
  for (int i = 1; i < 10; i += 2) inner.push_back(star[i]);
  d.p.FillConvex(inner, Color::Hex(0xE09A20));
  // Index (i + 9) % 10 is the notch before tip i, wrapping from 0 to 9. The notch after it needs
  // no wrap, since i stops at 8.
  for (int i = 0; i < 10; i += 2) d.p.FillConvex({star[(i + 9) % 10], star[i], star[i + 1]}, Color::Hex(0xE09A20));
  d.Ellipse(0.33f, 0.72f, 0.09f, 0.05f, Color(1, 1, 1, 0.55f));
}

void Key(IconPen& d) {
  // One gradient box serves the whole key, so its parts shade as a single piece.
  const UiFill g = d.V(kGoldLight, kGold, 0, 0.1f, 1, 0.8f);
  // The dark copies go first, 0.02 lower and 0.02 thicker than the gold ones, which leaves a
  // shaded lower edge.
  d.Line(0.38f, 0.5f, 0.9f, 0.5f, 0.11f, kGoldDark);
  d.Ring(0.26f, 0.5f, 0.15f, 0.1f, kGoldDark);
  d.Line(0.38f, 0.52f, 0.9f, 0.52f, 0.09f, g);
  d.Rect(0.66f, 0.28f, 0.08f, 0.22f, 0.02f, g);
  d.Rect(0.8f, 0.32f, 0.08f, 0.18f, 0.02f, g);
  d.Ring(0.26f, 0.52f, 0.15f, 0.08f, g);
}

void Hand(IconPen& d) {
  const Color skin = Color::Hex(0xFFDDBA), line = kBrownLine;
  const float o = 0.035f;  // outline width
  auto outlined = [&](float x, float y, float w, float h, float r) {
    // The radius grows by o along with the sides, so the line keeps its width round the corners.
    d.Rect(x - o, y - o, w + 2 * o, h + 2 * o, r + o, line);
    d.Rect(x, y, w, h, r, skin);
  };
  // Cuff, palm and the raised index finger share one outline.
  d.Rect(0.26f - o, 0.14f - o, 0.54f + 2 * o, 0.44f + 2 * o, 0.16f + o, line);
  d.Rect(0.3f - o, 0.46f - o, 0.16f + 2 * o, 0.5f + 2 * o, 0.08f + o, line);
  // Both dark shapes are down before any skin, so no line is left between palm and finger. The
  // finger's skin starts at 0.4, well inside the palm, which ends at 0.58.
  d.Rect(0.26f, 0.14f, 0.54f, 0.44f, 0.16f, skin);
  d.Rect(0.3f, 0.4f, 0.16f, 0.56f, 0.08f, skin);
  // Three folded fingers: knuckles on top of the palm.
  for (int i = 0; i < 3; ++i) outlined(0.47f + i * 0.105f, 0.4f, 0.09f, 0.2f, 0.045f);
  // Thumb across the palm.
  d.Line(0.2f, 0.44f, 0.42f, 0.3f, 0.15f + 2 * o, line);
  d.Line(0.2f, 0.44f, 0.42f, 0.3f, 0.15f, skin);
  // Sleeve cuff.
  outlined(0.28f, 0.0f, 0.5f, 0.13f, 0.04f);
  // Repaints the inside of the cuff just outlined, blue over skin, and leaves its dark border.
  d.Rect(0.28f, 0.0f, 0.5f, 0.13f, 0.04f, Color::Hex(0x6EC6F0));
  d.Ellipse(0.38f, 0.86f, 0.035f, 0.05f, Color(1, 1, 1, 0.65f));  // nail shine
}

void Chest(IconPen& d) {
  const Color wood = Color::Hex(0xB5652E), woodDark = Color::Hex(0x7A3E1B);
  d.Rect(0.06f, 0.06f, 0.88f, 0.5f, 0.06f, woodDark);
  d.Rect(0.09f, 0.09f, 0.82f, 0.44f, 0.05f, d.V(wood, Color::Hex(0x96501F), 0, 0.09f, 1, 0.44f));
  // The lid starts at 0.52 while the box reaches 0.56, so they overlap without a gap.
  d.Rect(0.06f, 0.52f, 0.88f, 0.36f, 0.16f, woodDark);
  d.Rect(0.09f, 0.55f, 0.82f, 0.3f, 0.14f, d.V(Color::Hex(0xD07A3A), wood, 0, 0.55f, 1, 0.3f));
  // The bands run from 0.06 to 0.88, the full height of box and lid. The rim comes later and
  // crosses over them.
  for (float x : {0.2f, 0.72f}) d.Rect(x, 0.06f, 0.08f, 0.82f, 0.02f, d.V(kGoldLight, kGold, 0, 0.06f, 1, 0.82f));
  d.Rect(0.06f, 0.5f, 0.88f, 0.06f, 0.02f, kGold);
  d.Rect(0.4f, 0.36f, 0.2f, 0.24f, 0.05f, kGoldDark);
  d.Rect(0.42f, 0.38f, 0.16f, 0.2f, 0.04f, kGoldLight);
  d.Circle(0.5f, 0.5f, 0.03f, woodDark);
  d.Poly({{0.485f, 0.42f}, {0.515f, 0.42f}, {0.505f, 0.5f}, {0.495f, 0.5f}}, woodDark);
}

void Gift(IconPen& d) {
  const Color red = Color::Hex(0xE8503A), redDark = Color::Hex(0xB53424);
  const Color ribbon = Color::Hex(0xFFD54A);
  d.Rect(0.12f, 0.06f, 0.76f, 0.5f, 0.05f, d.V(red, redDark, 0, 0.06f, 1, 0.5f));
  d.Rect(0.06f, 0.5f, 0.88f, 0.2f, 0.05f, d.V(Color::Hex(0xF26A50), red, 0, 0.5f, 1, 0.2f));
  d.Rect(0.44f, 0.06f, 0.12f, 0.64f, 0.02f, ribbon);
  d.Rect(0.06f, 0.57f, 0.88f, 0.07f, 0.02f, Color(1, 1, 1, 0.18f));
  // Bow: two tilted loops, two tails and a knot.
  for (float side : {-1.0f, 1.0f}) {
    std::vector<Vec2> loop;
    // The tilt changes sign with the side, so the outer end of both loops points up.
    const float tilt = side * 28 * kDeg2Rad;
    for (int i = 0; i < 32; ++i) {
      const float a = 2 * kPi * i / 32;
      const Vec2 e(std::cos(a) * 0.16f, std::sin(a) * 0.085f);
      // Turns the ellipse's point about the loop's own centre; the shift to its place beside the
      // knot must come after, or the loop would swing round the origin.
      const Vec2 rot(e.x * std::cos(tilt) - e.y * std::sin(tilt), e.x * std::sin(tilt) + e.y * std::cos(tilt));
      loop.push_back(d.P(0.5f + side * 0.14f + rot.x, 0.8f + rot.y));
    }
    d.p.Stroke(loop, true, d.L(0.055f), ribbon);
    d.Poly({{0.5f, 0.72f}, {0.5f + side * 0.2f, 0.6f}, {0.5f + side * 0.13f, 0.56f}}, Color::Hex(0xF0B020));
  }
  // Painted last to cover the place where loops and tails meet.
  d.Circle(0.5f, 0.72f, 0.07f, Color::Hex(0xF0B020));
}

void Lock(IconPen& d) {
  const Color body = Color::Hex(0xF5B82E), dark = Color::Hex(0xB8801C), metal = Color::Hex(0x9AA3AD);
  d.Arc(0.5f, 0.52f, 0.22f, 0, 180, 0.1f, metal);
  // The legs carry the arc's ends down from 0.52 and vanish behind the body, which is painted
  // later and reaches 0.54.
  d.Line(0.28f, 0.52f, 0.28f, 0.42f, 0.1f, metal);
  d.Line(0.72f, 0.52f, 0.72f, 0.42f, 0.1f, metal);
  d.Rect(0.14f, 0.04f, 0.72f, 0.5f, 0.1f, dark);
  d.Rect(0.16f, 0.07f, 0.68f, 0.45f, 0.09f, d.V(Color::Hex(0xFFD45C), body, 0, 0.07f, 1, 0.45f));
  d.Circle(0.5f, 0.32f, 0.07f, Color::Hex(0x6B4512));
  d.Poly({{0.46f, 0.14f}, {0.54f, 0.14f}, {0.52f, 0.3f}, {0.48f, 0.3f}}, Color::Hex(0x6B4512));
}

void Undo(IconPen& d) {
  d.Arc(0.5f, 0.46f, 0.3f, -60, 150, 0.12f, kWhite);
  d.ArcHead(0.5f, 0.46f, 0.3f, 165, true, 0.17f, kWhite);
}

void Reset(IconPen& d) {
  // 380 means 20 degrees after a full turn: the arc covers 270 degrees and leaves the gap from 20
  // to 110 open for the head.
  d.Arc(0.5f, 0.5f, 0.3f, 110, 380, 0.12f, kWhite);
  d.ArcHead(0.5f, 0.5f, 0.3f, 95, true, 0.17f, kWhite);
}

void Skip(IconPen& d) {
  d.Poly({{0.12f, 0.22f}, {0.46f, 0.5f}, {0.12f, 0.78f}}, kWhite);
  // Starts at 0.44, just before the first triangle's tip at 0.46, so the two join; the bar
  // likewise starts at this one's tip, 0.78.
  d.Poly({{0.44f, 0.22f}, {0.78f, 0.5f}, {0.44f, 0.78f}}, kWhite);
  d.Rect(0.78f, 0.22f, 0.1f, 0.56f, 0.03f, kWhite);
}

void Food(IconPen& d) {
  const Color bun = Color::Hex(0xF0A64A), bunDark = Color::Hex(0xC97A2C);
  // Bottom bun, patty, cheese, lettuce, top bun (a dome).
  d.Rect(0.12f, 0.1f, 0.76f, 0.16f, 0.07f, d.V(bun, bunDark, 0, 0.1f, 1, 0.16f));
  d.Rect(0.08f, 0.26f, 0.84f, 0.15f, 0.075f, d.V(Color::Hex(0x8A4B2A), Color::Hex(0x5E3019), 0, 0.26f, 1, 0.15f));
  // The two triangles share their top edge and dip at x = 0.62 and 0.3, so the cheese hangs over
  // the patty in two corners.
  d.Poly({{0.1f, 0.42f}, {0.9f, 0.42f}, {0.62f, 0.32f}}, Color::Hex(0xFFD23F));
  d.Poly({{0.1f, 0.42f}, {0.9f, 0.42f}, {0.3f, 0.33f}}, Color::Hex(0xFFD23F));
  // The leaves are 0.2 wide but 0.17 apart, so they overlap into one wavy strip.
  for (int i = 0; i < 5; ++i) d.Ellipse(0.16f + i * 0.17f, 0.44f, 0.1f, 0.05f, Color::Hex(0x6CBF3C));
  std::vector<Vec2> dome;
  for (int i = 0; i <= 24; ++i) {
    // Runs from 0 to 180 degrees, giving the upper half of an ellipse; the fill closes it with a
    // flat base at 0.48.
    const float a = kPi * i / 24;
    dome.push_back(d.P(0.5f + std::cos(a) * 0.42f, 0.48f + std::sin(a) * 0.38f));
  }
  d.p.FillConvex(dome, d.V(Color::Hex(0xFFC266), bun, 0, 0.48f, 1, 0.38f));
  for (Vec2 s : {Vec2(0.34f, 0.7f), Vec2(0.5f, 0.78f), Vec2(0.64f, 0.68f), Vec2(0.44f, 0.62f), Vec2(0.7f, 0.56f),
                 Vec2(0.28f, 0.58f)})
    d.Ellipse(s.x, s.y, 0.03f, 0.018f, Color::Hex(0xFFF3D6));
}

void Gear(IconPen& d) {
  for (int i = 0; i < 8; ++i) {
    const float a = i * kPi / 4;
    // u points out along the tooth and v is u turned by 90 degrees, so u sets the distance from
    // the centre and v the half width. The tooth narrows to 0.8 of its width at the tip.
    const Vec2 c(0.5f, 0.5f), u(std::cos(a), std::sin(a)), v(-u.y, u.x);
    const float w = 0.075f;
    d.Poly({c + u * 0.26f - v * w, c + u * 0.44f - v * w * 0.8f, c + u * 0.44f + v * w * 0.8f, c + u * 0.26f + v * w}, kWhite);
  }
  d.Ring(0.5f, 0.5f, 0.23f, 0.18f, kWhite);
}

void SpeakerBody(IconPen& d) {
  d.Rect(0.1f, 0.36f, 0.18f, 0.28f, 0.04f, kWhite);
  // Starts at 0.24, inside the box that ends at 0.28, so the two read as one shape.
  d.Poly({{0.24f, 0.36f}, {0.5f, 0.14f}, {0.5f, 0.86f}, {0.24f, 0.64f}}, kWhite);
}

void SpeakerOn(IconPen& d) {
  SpeakerBody(d);
  d.Arc(0.52f, 0.5f, 0.16f, -50, 50, 0.07f, kWhite);
  // Same centre and angles as the first arc at twice its radius, so the waves stay parallel.
  d.Arc(0.52f, 0.5f, 0.32f, -50, 50, 0.07f, kWhite);
}

void SpeakerOff(IconPen& d) {
  SpeakerBody(d);
  d.Line(0.62f, 0.36f, 0.88f, 0.64f, 0.08f, kWhite);
  d.Line(0.62f, 0.64f, 0.88f, 0.36f, 0.08f, kWhite);
}

void Vibration(IconPen& d) {
  d.p.StrokeRoundedRect(d.R(0.32f, 0.12f, 0.36f, 0.76f), d.L(0.07f), d.L(0.07f), kWhite);
  d.Rect(0.44f, 0.18f, 0.12f, 0.04f, 0.02f, kWhite);
  for (float s : {-1.0f, 1.0f}) {
    // s mirrors the zigzag about the middle: x runs between 0.78 and 0.88 on the right, and
    // between 0.22 and 0.12 on the left.
    const float x0 = 0.5f + s * 0.28f, x1 = 0.5f + s * 0.38f;
    d.p.Stroke({d.P(x0, 0.3f), d.P(x1, 0.4f), d.P(x0, 0.5f), d.P(x1, 0.6f), d.P(x0, 0.7f)}, false, d.L(0.06f), kWhite,
               true);
  }
}

void Video(IconPen& d) {
  d.Rect(0.06f, 0.24f, 0.6f, 0.52f, 0.1f, kWhite);
  d.Poly({{0.66f, 0.44f}, {0.94f, 0.26f}, {0.94f, 0.74f}, {0.66f, 0.56f}}, kWhite);
}

void Close(IconPen& d) {
  d.Line(0.22f, 0.22f, 0.78f, 0.78f, 0.14f, kWhite);
  d.Line(0.22f, 0.78f, 0.78f, 0.22f, 0.14f, kWhite);
}

void Check(IconPen& d) { d.p.Stroke({d.P(0.18f, 0.5f), d.P(0.42f, 0.26f), d.P(0.84f, 0.74f)}, false, d.L(0.14f), kWhite, true); }

void Star(IconPen& d) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 10; ++i) {
    // The top tip reaches 0.46 above the centre but the lowest ones only about 0.37 below it,
    // which the centre at 0.48 partly evens out.
    const float a = (90 + 36 * i) * kDeg2Rad, rr = i % 2 ? 0.2f : 0.46f;
    pts.push_back(d.P(0.5f + std::cos(a) * rr, 0.48f + std::sin(a) * rr));
  }
  std::vector<Vec2> inner;
  for (int i = 1; i < 10; i += 2) inner.push_back(pts[i]);
  d.p.FillConvex(inner, kWhite);
  for (int i = 0; i < 10; i += 2) d.p.FillConvex({pts[(i + 9) % 10], pts[i], pts[i + 1]}, kWhite);
}

// A chunky toggle: a pill track with a lip, and a white knob with a soft shadow.
void Switch(IconPen& d, bool on) {
  const Color top = on ? Color::Hex(0x78CC52) : Color::Hex(0xD8C6AE);
  const Color bottom = on ? Color::Hex(0x5DB53A) : Color::Hex(0xC2AD92);
  const Color lip = on ? Color::Hex(0x3F8A25) : Color::Hex(0x9C8468);
  // The lip shows 0.04 below the track and 0.02 above it. Both radii are half the height, so the
  // ends are half circles.
  d.Rect(0.02f, 0.22f, 0.96f, 0.54f, 0.27f, lip);
  d.Rect(0.04f, 0.26f, 0.92f, 0.48f, 0.24f, d.V(top, bottom, 0, 0.26f, 1, 0.48f));
  // The two places mirror each other about 0.5 and leave the other half of the track free for the
  // mark drawn last.
  const float x = on ? 0.71f : 0.29f;
  d.Circle(x, 0.47f, 0.2f, Color(0.24f, 0.12f, 0.05f, 0.25f));
  d.Circle(x, 0.5f, 0.2f, d.V(kWhite, Color::Hex(0xF0E6D8), x - 0.2f, 0.3f, 0.4f, 0.4f));
  // On: a small tick on the track; off: a ring, so the state reads without colour too.
  if (on) d.p.Stroke({d.P(0.2f, 0.5f), d.P(0.26f, 0.43f), d.P(0.37f, 0.57f)}, false, d.L(0.05f), kWhite, true);
  else d.Ring(0.72f, 0.5f, 0.07f, 0.035f, Color(1, 1, 1, 0.85f));
}
void SwitchOn(IconPen& d) { Switch(d, true); }
void SwitchOff(IconPen& d) { Switch(d, false); }

// A glowing glass globe over a screw base, with three short rays.
void Bulb(IconPen& d) {
  const Color metal = Color::Hex(0xC9CFD6), metalDark = Color::Hex(0x7D8791);
  for (float a : {90.0f, 35.0f, 145.0f}) {
    const float c = std::cos(a * kDeg2Rad), s = std::sin(a * kDeg2Rad);
    // The rays run from 0.38 to 0.47 from the globe's centre, clear of its dark rim at 0.29.
    d.Line(0.5f + c * 0.38f, 0.6f + s * 0.38f, 0.5f + c * 0.47f, 0.6f + s * 0.47f, 0.07f, kGoldLight);
  }
  // Globe and neck are both laid down dark before either is filled with gold, so no line is left
  // where they join.
  d.Circle(0.5f, 0.6f, 0.29f, kGoldDark);
  d.Poly({{0.33f, 0.46f}, {0.67f, 0.46f}, {0.6f, 0.3f}, {0.4f, 0.3f}}, kGoldDark);
  d.Circle(0.5f, 0.6f, 0.25f, d.V(kGoldLight, kGold, 0.25f, 0.35f, 0.5f, 0.5f));
  d.Poly({{0.36f, 0.46f}, {0.64f, 0.46f}, {0.58f, 0.32f}, {0.42f, 0.32f}}, kGold);
  // The filament's loop, and a highlight on the glass.
  d.p.Stroke({d.P(0.44f, 0.33f), d.P(0.44f, 0.52f), d.P(0.5f, 0.58f), d.P(0.56f, 0.52f), d.P(0.56f, 0.33f)}, false,
             d.L(0.035f), kGoldDark, true);
  d.Ellipse(0.4f, 0.7f, 0.07f, 0.04f, Color(1, 1, 1, 0.7f));
  // The base comes after the glass so that its top, at 0.32, covers the neck's lower end.
  d.Rect(0.38f, 0.16f, 0.24f, 0.16f, 0.04f, metalDark);
  d.Rect(0.4f, 0.18f, 0.2f, 0.13f, 0.03f, metal);
  d.Line(0.4f, 0.245f, 0.6f, 0.245f, 0.025f, metalDark);
  d.Rect(0.44f, 0.09f, 0.12f, 0.08f, 0.04f, metalDark);
}

// Adapts a drawing in the pen's unit square to the engine's icon drawer.
template <void (*F)(IconPen&)>
void Drawn(UiPainter& p, const UiRect& r) {
  // F is a template argument, so each drawing gets its own plain function and the table needs no
  // captured state.
  IconPen d{p, r};
  F(d);
}

// In the order of IconKind.
constexpr IconDrawer kDrawers[Icons::kCount] = {
    Drawn<Coin>, Drawn<Key>,   Drawn<Hand>,      Drawn<Chest>,      Drawn<Gift>,      Drawn<Lock>,
    Drawn<Undo>, Drawn<Reset>, Drawn<Skip>,      Drawn<Food>,       Drawn<Gear>,      Drawn<SpeakerOn>,
    Drawn<SpeakerOff>, Drawn<Vibration>, Drawn<Video>, Drawn<Close>, Drawn<Check>, Drawn<Star>,
    Drawn<SwitchOn>, Drawn<SwitchOff>, Drawn<Bulb>,
};

}  // namespace

// The index is not checked, so kind must be a named enumerator. kCount is taken from Bulb: a kind
// added after it needs kCount changed too.
IconDrawer Icons::Drawer(IconKind kind) { return kDrawers[static_cast<int>(kind)]; }

void Icons::Draw(UiPainter& p, IconKind kind, const UiRect& r) { Drawer(kind)(p, r); }

const char* Icons::Name(IconKind kind) {
  // Paired with the kinds by position alone; a swapped entry still compiles but gives the wrong
  // name.
  static const char* names[kCount] = {"coin", "key", "hand", "chest", "gift", "lock", "undo", "reset", "skip",
                                      "food", "gear", "speaker-on", "speaker-off", "vibration", "video", "close",
                                      "check", "star", "switch-on", "switch-off", "bulb"};
  return names[static_cast<int>(kind)];
}

}  // namespace ff
