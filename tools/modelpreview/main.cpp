// modelpreview: a small CPU rasteriser (z-buffer, back-face culling with the engine's
// winding, per-pixel diffuse and specular light) that draws the food models into one PNG,
// so the procedural models can be judged without the game's renderer.
//
//   modelpreview OUT.png [--data DIR] [--variants] [--only Name,Name] [--cell PX] [--stats]
//
// Without --variants: one cell per model (whole). With --variants: whole, one bite, two
// bites and locked side by side for each. --only names foods of the catalogue and the Key,
// NewFoodLabel and Plate templates, in any case; a name that is none of them is an error
// (exit 2), as are bad options. A file that cannot be read or written exits 1.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_easy_font.h>

#include "core/Math.h"
#include "presentation/food/ModelBuilder.h"

using namespace ff;
using nlohmann::json;

namespace {

// Pixels are stored row by row, so (x, y) is at y * w + x. Depth starts at 1e30, farther than any
// model, so the first triangle over a pixel wins. Widening to size_t before multiplying keeps
// large sheets from overflowing int.
struct Image {
  int w, h;
  std::vector<Vec3> rgb;
  std::vector<float> depth;
  Image(int w_, int h_) : w(w_), h(h_), rgb(size_t(w_) * h_), depth(size_t(w_) * h_, 1e30f) {}
};

// A square part of the image with its own camera. DrawMesh clips to it, so a model too big for its
// cell is cut off rather than drawn over its neighbours.
struct View {
  int x0, y0, size;  // cell in pixels
  Quat rot;
  float scale = 1;   // world units across the cell
};

// Running totals over all the meshes drawn. A triangle seen edge-on, with no area, counts as back.
struct Stats {
  long front = 0, back = 0;
};

// Transforms all vertices first, then fills triangle by triangle against the shared depth buffer,
// so the parts of a model may be drawn in any order. The eye is 4 units in front of the origin and
// looks along +z; vertices must stay nearer to the origin than that, or the division by depth
// breaks down.
void DrawMesh(Image& img, const Mesh& mesh, const View& v, float gloss, Stats& st) {
  const float dist = 4.0f;
  // Chosen so that scale world units fill the cell at the origin's depth. With size 180 and scale
  // 1.15, f is about 626, and a point at x = 0.575 lands 626 * 0.575 / 4 = 90 pixels from the
  // centre, the cell's edge.
  const float f = v.size * dist / (v.scale * 1.0f);
  const Vec3 light = glm::normalize(Vec3(-0.45f, 0.65f, -0.75f));
  const Vec3 toEye(0, 0, -1);
  // Light and view directions are treated as constant, so the half vector for the highlight is
  // worked out once per mesh.
  const Vec3 half = glm::normalize(light + toEye);
  struct P {
    float x, y, z;
    Vec3 n, c;
  };
  std::vector<P> pts(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vertex& vx = mesh.vertices[i];
    const Vec3 w = v.rot * vx.position;
    const float vz = w.z + dist;
    // y is subtracted because pixel rows count downwards while the model's y points up.
    pts[i] = {v.x0 + v.size * 0.5f + f * w.x / vz, v.y0 + v.size * 0.5f - f * w.y / vz, vz, v.rot * vx.normal,
              Vec3(vx.color.r, vx.color.g, vx.color.b)};
  }
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const P& a = pts[mesh.indices[t]];
    const P& b = pts[mesh.indices[t + 1]];
    const P& c = pts[mesh.indices[t + 2]];
    // Counter-clockwise on screen (y up) is a front face.
    const float area = (b.x - a.x) * (-(c.y - a.y)) - (c.x - a.x) * (-(b.y - a.y));
    if (area <= 0) {
      ++st.back;
      continue;
    }
    ++st.front;
    // The bounding box is cut to the cell; a triangle wholly outside it gives an empty range, and
    // the loops do nothing.
    const int minx = std::max(v.x0, int(std::floor(std::min({a.x, b.x, c.x}))));
    const int maxx = std::min(v.x0 + v.size - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
    const int miny = std::max(v.y0, int(std::floor(std::min({a.y, b.y, c.y}))));
    const int maxy = std::min(v.y0 + v.size - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
    const float den = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    // den is the divisor of the weights below, so slivers that are nearly a line are skipped.
    if (std::abs(den) < 1e-12f) continue;
    for (int y = miny; y <= maxy; ++y)
      for (int x = minx; x <= maxx; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        // Weights of a, b and c at the pixel's centre; they add up to 1, and a negative one means
        // the centre is outside the triangle. At a itself w0 is 1 and the others are 0.
        const float w0 = ((b.y - c.y) * (px - c.x) + (c.x - b.x) * (py - c.y)) / den;
        const float w1 = ((c.y - a.y) * (px - c.x) + (a.x - c.x) * (py - c.y)) / den;
        const float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * a.z + w1 * b.z + w2 * c.z;
        const size_t idx = size_t(y) * img.w + x;
        // Smaller is nearer. At equal depth the pixel drawn first stays.
        if (z >= img.depth[idx]) continue;
        img.depth[idx] = z;
        // Blending unit normals shortens them, so the result is normalised again before it is used
        // for light.
        const Vec3 n = glm::normalize(w0 * a.n + w1 * b.n + w2 * c.n);
        const Vec3 col = w0 * a.c + w1 * b.c + w2 * c.c;
        const float diff = std::max(0.0f, glm::dot(n, light));
        const float spec = std::pow(std::max(0.0f, glm::dot(n, half)), 28.0f) * gloss;
        // Full light gives 0.46 + 0.62 = 1.08 times the colour, plus the highlight, so values may
        // pass 1 here; they are clamped when the PNG bytes are made.
        img.rgb[idx] = col * (0.46f + 0.62f * diff) + Vec3(spec);
      }
  }
}

// stb_easy_font turns each letter into axis-aligned rectangles, which are filled without a depth
// test, so text covers whatever was drawn before it.
void DrawText(Image& img, float x, float y, const std::string& text, Vec3 color, float scale) {
  static char buf[99999];
  const int quads = stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr, buf, sizeof(buf));
  const float* v = reinterpret_cast<const float*>(buf);
  for (int q = 0; q < quads; ++q) {
    // A vertex takes 16 bytes, or 4 floats, so a quad takes 16 floats. p[0] and p[1] are its first
    // corner, p[8] and p[9] the third, which is the opposite one.
    const float* p = v + q * 16;  // 4 vertices of x, y, z, colour
    const int x0 = int(x + p[0] * scale), y0 = int(y + p[1] * scale);
    const int x1 = int(x + p[8] * scale), y1 = int(y + p[9] * scale);
    for (int yy = std::max(0, y0); yy < std::min(img.h, y1); ++yy)
      for (int xx = std::max(0, x0); xx < std::min(img.w, x1); ++xx) img.rgb[size_t(yy) * img.w + xx] = color;
  }
}

// A missing file and malformed JSON both throw, and main's catch turns either into a message and
// exit code 1.
json ReadJson(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return json::parse(ss.str());
}

// Returns the first match as a pointer into t, so t must outlive its use; nullptr when there is
// none.
const json* FindComponent(const json& t, const std::string& type) {
  if (!t.contains("components")) return nullptr;
  for (const json& c : t["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

int Usage(const std::string& problem) {
  std::fprintf(stderr, "modelpreview: %s (see --help)\n", problem.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, data = FF_DEFAULT_DATA_DIR;
  std::vector<std::string> only;  // as given; empty draws everything
  bool variants = false, stats = false;
  int cell = 180;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool takesValue = a == "--data" || a == "--only" || a == "--cell";
    // Checked before any branch steps i forward, so reading argv[++i] stays within the arguments.
    if (takesValue && i + 1 == argc) return Usage(a + " needs a value");
    if (a == "--data") data = argv[++i];
    else if (a == "--only") {
      std::stringstream names(argv[++i]);
      for (std::string name; std::getline(names, name, ',');)
        if (!name.empty()) only.push_back(name);
      if (only.empty()) return Usage("--only names no model");
    } else if (a == "--variants") variants = true;
    else if (a == "--stats") stats = true;
    else if (a == "--cell") {
      char* end = nullptr;
      const long px = std::strtol(argv[++i], &end, 10);
      // Refuses text with no digits, such as "x", and digits with something after them, such as
      // "180px".
      if (end == argv[i] || *end || px < 1 || px > 4096) return Usage("--cell wants a whole number of pixels, 1 to 4096");
      cell = int(px);
    } else if (a == "--help") {
      std::puts("modelpreview OUT.png [--data DIR] [--variants] [--only Name,Name] [--cell PX] [--stats]");
      return 0;
    } else if (a.starts_with("--")) return Usage("unknown option " + a);
    else if (!out.empty()) return Usage("two output files given");
    else out = a;
  }
  if (out.empty()) return Usage("no output file given");
  try {
    // Every food of the catalogue, then the other templates, each by the name --only uses.
    const json foods = ReadJson(data + "/GameData/Food.json");
    std::vector<std::pair<std::string, std::string>> all;  // label, template path
    for (size_t i = 0; i < foods.size(); ++i) {
      const std::string name = foods[i].get<std::string>();
      all.push_back({name, data + "/Prefabs/Cubes/" + name + ".json"});
    }
    for (const char* extra : {"Key", "NewFoodLabel", "Plate"})
      all.push_back({extra, data + "/Prefabs/" + std::string(extra) + ".json"});
    // Starts as every requested name and loses those that match a model; what is left over was
    // asked for in vain and is reported.
    std::vector<std::string> unknown = only;
    std::vector<std::pair<std::string, json>> models;
    for (size_t i = 0; i < all.size(); ++i) {
      const auto& [name, path] = all[i];
      const std::string key = Lower(name);
      const auto named = [&](const std::string& o) { return Lower(o) == key; };
      // Unwanted models are skipped before their template is read, so a broken file does not stop
      // a run that leaves it out.
      if (!only.empty() && std::none_of(only.begin(), only.end(), named)) continue;
      std::erase_if(unknown, named);
      // Foods are labelled with their index in Food.json, the other templates by bare name. The
      // test for "Plate" further down relies on that bare name.
      models.push_back({i < foods.size() ? std::to_string(i) + " " + name : name, ReadJson(path)});
    }
    if (!unknown.empty()) {
      std::string list;
      for (const std::string& name : unknown) list += (list.empty() ? "" : ", ") + name;
      std::fprintf(stderr, "modelpreview: no model named %s (the foods of %s/GameData/Food.json, Key, "
                   "NewFoodLabel, Plate)\n", list.c_str(), data.c_str());
      return 2;
    }

    const int per = variants ? 4 : 1;
    const int items = int(models.size()) * per;
    // A sheet with few items is no wider than it needs to be. With variants, 8 columns hold two
    // models of 4 cells each. At least one model is present by now, so cols is not zero.
    const int cols = std::min(variants ? 8 : 7, items);
    // Rounds up: 9 items in 7 columns need (9 + 6) / 7 = 2 rows.
    const int rows = (items + cols - 1) / cols;
    Image img(cols * cell, rows * cell);
    // The background darkens by up to 12% from top to bottom, starting afresh in each cell.
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        const float t = float(y % cell) / cell;
        img.rgb[size_t(y) * img.w + x] = Vec3(0.99f, 0.93f, 0.84f) * (1.0f - 0.12f * t);
      }
    Stats st;
    long tris = 0, maxTris = 0;
    int slot = 0;
    for (auto& [label, t] : models) {
      // A template is a node tree; draw every FoodModel in it at its local position.
      std::vector<std::pair<const json*, Vec3>> parts;
      // Adds up the positions from the root down; a node's rotation or scale is not looked at. It
      // is a std::function because the lambda calls itself by name. The collected pointers refer
      // to t, which stays alive in models.
      std::function<void(const json&, Vec3)> walk = [&](const json& node, Vec3 at) {
        Vec3 p = at;
        if (node.contains("position")) p += Vec3(node["position"][0], node["position"][1], node["position"][2]);
        if (const json* fm = FindComponent(node, "FoodModel")) parts.push_back({fm, p});
        if (node.contains("children"))
          for (const json& c : node["children"]) walk(c, p);
      };
      walk(t, Vec3(0));
      for (int v = 0; v < per; ++v, ++slot) {
        View view;
        // Slots fill row by row: with 7 columns, slot 9 is column 2 of row 1.
        view.x0 = (slot % cols) * cell;
        view.y0 = (slot / cols) * cell;
        view.size = cell;
        view.scale = label == "Plate" ? 2.2f : 1.15f;
        view.rot = EulerToQuat({-38, 0, 12});
        long count = 0;
        for (auto& [fm, at] : parts) {
          // The fourth picture, locked, has no shape of its own: it is the whole model, recoloured
          // below with the lock material.
          const int variant = v == 3 ? 0 : v;
          Mesh m = ModelBuilder::Build(*fm, static_cast<FoodVariant>(variant));
          // The offset goes in before DrawMesh turns the vertices, so the parts rotate together as
          // one model.
          for (Vertex& vx : m.vertices) vx.position += at;
          const FoodMaterial unlock =
              FoodMaterial::FromJson(fm->value("unlockMaterial", json()), FoodMaterial::UnlockedDefault());
          const FoodMaterial lock =
              FoodMaterial::FromJson(fm->value("lockMaterial", json()), FoodMaterial::LockedDefault());
          if (v == 3) m = ModelBuilder::Recolored(m, lock);
          DrawMesh(img, m, view, v == 3 ? lock.gloss : unlock.gloss, st);
          count += long(m.TriangleCount());
        }
        tris += count;
        if (stats) std::printf("%-16s variant %d: %ld triangles\n", label.c_str(), v, count);
        // The maximum is per cell, adding up the parts of one variant. Culled triangles are
        // included, as the count comes from the mesh.
        maxTris = std::max(maxTris, count);
        const char* tag[] = {"", " bite", " bites", " locked"};
        DrawText(img, view.x0 + 6, view.y0 + 6, label + (variants ? tag[v] : ""), Vec3(0.35f, 0.22f, 0.15f), 1.6f);
      }
    }
    std::vector<unsigned char> px(size_t(img.w) * img.h * 3);
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 128, and a clamped 1.0 gives 255.
    for (size_t i = 0; i < img.rgb.size(); ++i)
      for (int c = 0; c < 3; ++c)
        px[i * 3 + c] = static_cast<unsigned char>(std::clamp(img.rgb[i][c], 0.0f, 1.0f) * 255 + 0.5f);
    if (!stbi_write_png(out.c_str(), img.w, img.h, 3, px.data(), img.w * 3))
      throw std::runtime_error("cannot write " + out);
    std::printf("%s: %d models, %ld triangles drawn, at most %ld per model; faces culled %ld of %ld\n",
                out.c_str(), int(models.size()), tris, maxTris, st.back, st.back + st.front);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "modelpreview: %s\n", e.what());
    return 1;
  }
  return 0;
}
