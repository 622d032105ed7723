/*
 * Loads text and JSON templates from a data folder and builds node trees from them, with
 * background forms of both loads. A template is path-checked, read, parsed and validated, then
 * cached by resource path. Instantiate validates again, builds free-standing nodes, checks that
 * the component types are registered, runs their factories, and only then joins the tree to the
 * parent or the active scene. One mutex guards the folder setting, the cache and the factories,
 * and is not held while files are read or factories run. Failed loads and builds are logged and
 * return null or an empty optional.
 */
#include "scene/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "core/Files.h"
#include "core/Log.h"
#include "core/Threads.h"
#include "scene/Node.h"
#include "scene/SceneManager.h"

namespace ff {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Deeper trees than this are surely a mistake, and refusing them keeps the recursive
// build's stack small.
constexpr int kMaxDepth = 64;

std::mutex gMutex;  // guards everything below
std::string gDataDir;
bool gDataDirSet = false;
// Keyed by resource path without the folder, so the entries are valid for one data folder only;
// SetDataDir empties the map for that reason.
std::map<std::string, TemplatePtr> gCache;
std::map<std::string, Resources::ComponentFactory> gFactories;

std::string DefaultDataDir() {
  // An environment variable that is set but empty is treated as unset, and the choice falls to the
  // compiled-in folder or "data".
  if (const char* env = std::getenv("FF_DATA_DIR"); env && env[0]) return env;
#ifdef FF_DEFAULT_DATA_DIR
  return FF_DEFAULT_DATA_DIR;
#else
  return "data";
#endif
}

// A path fit for a one-line message: control characters (NUL included) shown escaped.
std::string Printable(std::string_view s) {
  std::string out;
  // Read as unsigned, since a signed char would make the bytes of non-ASCII text negative and
  // escape them too. A newline becomes the four characters \x0a.
  for (const unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Why the path is refused, or empty when it is fine.
std::string CheckPath(std::string_view p) {
  if (p.empty()) return "it is empty";
  if (p.find('\0') != std::string_view::npos) return "it contains a NUL character";
  if (p.front() == '/') return "it is absolute";
  size_t start = 0;
  // Looks at whole parts between slashes, so "a/../b" is refused while "a..b" passes. The loop
  // runs up to and including the size, which lets a trailing slash yield one last empty part and
  // then end.
  while (start <= p.size()) {
    const size_t end = std::min(p.find('/', start), p.size());
    if (p.substr(start, end - start) == "..") return "it has a \"..\" part";
    start = end + 1;
  }
  return {};
}

std::optional<std::string> LoadTextFrom(const std::string& dataDir, const std::string& resourcePath) {
  if (const std::string why = CheckPath(resourcePath); !why.empty()) {
    Log::Error("Resources: refused resource path \"{}\": {}", Printable(resourcePath), why);
    return std::nullopt;
  }
  const fs::path base = fs::path(dataDir) / resourcePath;
  // The order sets the priority: for "ui/menu", menu.json hides menu.txt. The extension is
  // appended, not swapped, so "menu.json" is first tried as menu.json.json and is found by the
  // bare name.
  for (const char* ext : {".json", ".txt", ""}) {
    fs::path file = base;
    file += ext;
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as absent and the
    // next extension is tried.
    if (!fs::is_regular_file(file, ec)) continue;
    std::optional<std::string> text = ReadFile(file.string());
    if (!text) Log::Error("Resources: cannot read {}", file.string());
    // The first file that exists decides the result, so a read failure is not followed by a try at
    // the next extension.
    return text;
  }
  Log::Error("Resources: no resource \"{}\" in {} (tried .json, .txt and the bare name)", Printable(resourcePath),
             dataDir);
  return std::nullopt;
}

// --- template shape ---

// A value as shown in a message: compact, and cut short so one line stays one line.
std::string Shown(const json& v) {
  // Invalid UTF-8 is replaced, because dump would otherwise throw while an error message is being
  // put together.
  std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
  // 57 characters and three dots make 60, the longest text left uncut.
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return Printable(s);
}

// Builds paths such as "children[1].name"; the root has an empty path, so its fields appear as the
// bare key.
std::string Where(const std::string& at, const std::string& key) { return at.empty() ? key : at + "." + key; }

bool IsVec3(const json& v) {
  if (!v.is_array() || v.size() != 3) return false;
  for (const json& x : v)
    if (!x.is_number()) return false;
  return true;
}

// Checks one node description; returns "field: problem" for the first fault found.
std::string CheckNode(const json& n, const std::string& at, int depth) {
  // The root is depth 0, so a node at depth 64 still passes and one at 65 is refused. The test
  // comes before the recursion, which bounds both this walk and the later build.
  if (depth > kMaxDepth) return "children: nested deeper than " + std::to_string(kMaxDepth) + " levels";
  if (!n.is_object()) return (at.empty() ? "root" : at) + ": must be an object";
  auto it = n.find("name");
  // BuildNodes and Instantiate read these fields without testing them, so each presence and type
  // they rely on has to be established here. Optional fields may be absent but not of the wrong
  // type.
  if (it == n.end()) return Where(at, "name") + ": is missing";
  if (!it->is_string()) return Where(at, "name") + ": must be a text";
  if (it = n.find("layer"); it != n.end() && !it->is_number_integer())
    return Where(at, "layer") + ": must be an integer, not " + Shown(*it);
  if (it = n.find("active"); it != n.end() && !it->is_boolean())
    return Where(at, "active") + ": must be true or false, not " + Shown(*it);
  for (const char* key : {"position", "rotation", "scale"})
    if (it = n.find(key); it != n.end() && !IsVec3(*it))
      return Where(at, key) + ": must be an array of 3 numbers, not " + Shown(*it);
  if (it = n.find("components"); it != n.end()) {
    if (!it->is_array()) return Where(at, "components") + ": must be an array";
    for (size_t i = 0; i < it->size(); ++i) {
      const std::string c = Where(at, "components[" + std::to_string(i) + "]");
      const json& comp = (*it)[i];
      if (!comp.is_object()) return c + ": must be an object";
      auto type = comp.find("type");
      if (type == comp.end()) return c + ".type: is missing";
      // Only the type is checked here; the other fields of a component are left to its factory.
      if (!type->is_string()) return c + ".type: must be a text";
    }
  }
  if (it = n.find("children"); it != n.end()) {
    if (!it->is_array()) return Where(at, "children") + ": must be an array";
    for (size_t i = 0; i < it->size(); ++i)
      if (std::string e = CheckNode((*it)[i], Where(at, "children[" + std::to_string(i) + "]"), depth + 1);
          !e.empty())
        return e;
  }
  return {};
}

TemplatePtr ParseTemplate(const std::string& dataDir, const std::string& resourcePath) {
  std::optional<std::string> text = LoadTextFrom(dataDir, resourcePath);
  if (!text) return nullptr;
  auto t = std::make_shared<Template>();
  t->path = resourcePath;
  try {
    // Exceptions are left on so that the parser's own description of the fault reaches the log
    // line below.
    t->root = json::parse(*text, nullptr, true, /*ignore_comments=*/true);
  } catch (const json::exception& e) {
    Log::Error("Resources: template {} is not valid JSON: {}", Printable(resourcePath), e.what());
    return nullptr;
  }
  if (std::string e = CheckNode(t->root, "", 0); !e.empty()) {
    Log::Error("Resources: template {}: {}", Printable(resourcePath), e);
    return nullptr;
  }
  return t;
}

TemplatePtr LoadTemplateFrom(const std::string& dataDir, const std::string& resourcePath) {
  {
    std::lock_guard lock(gMutex);
    if (auto it = gCache.find(resourcePath); it != gCache.end()) return it->second;
  }
  // Parsed outside the lock so a background load never stalls the main thread; two loads
  // of one path racing both parse, and the first to finish is kept.
  TemplatePtr t = ParseTemplate(dataDir, resourcePath);
  // A failure is not cached, so a later call reads the file again and can succeed once it has been
  // corrected.
  if (!t) return nullptr;
  std::lock_guard lock(gMutex);
  // The folder is worked out in place because DataDir takes the same mutex, which is not recursive
  // and would deadlock here.
  const std::string current = gDataDirSet ? gDataDir : DefaultDataDir();
  if (current != dataDir) return t;  // the folder changed meanwhile: don't cache
  // An existing entry is not replaced by emplace, so the loser of a race drops its own copy and
  // both callers share one template.
  return gCache.emplace(resourcePath, t).first->second;
}

// --- building ---

// Pass 1: nodes, transforms, activity; collects (node, description) pairs in pre-order.
std::unique_ptr<Node> BuildNodes(const json& d, std::vector<std::pair<Node*, const json*>>& made) {
  // The description must have passed CheckNode: indexing a const JSON object by a missing key is
  // undefined, and the vectors are read without a size test.
  auto node = std::make_unique<Node>(d["name"].get<std::string>());
  auto vec = [&](const char* key, Vec3 def) {
    auto it = d.find(key);
    return it == d.end() ? def : Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
  };
  node->SetLocalPosition(vec("position", Vec3(0)));
  node->SetLocalEulerAngles(vec("rotation", Vec3(0)));
  node->SetLocalScale(vec("scale", Vec3(1)));
  node->SetLayer(d.value("layer", 0));
  node->SetActive(d.value("active", true));
  // The pair points into the template's JSON, so the template must outlive the list. Adding it
  // before the children gives parents first, the order in which factories later run.
  made.emplace_back(node.get(), &d);
  if (auto it = d.find("children"); it != d.end())
    for (const json& c : *it) node->AddChild(BuildNodes(c, made));
  return node;
}

// The field path of a node for messages ("children[1].children[0]"), from its place in
// the built tree.
std::string NodePath(const Node* n, const Node* root) {
  std::string out;
  // Walks upwards and puts each part in front of the last. The root itself gives an empty path,
  // which Where turns into a bare field name.
  for (; n && n != root; n = n->Parent()) {
    const std::string part = "children[" + std::to_string(n->SiblingIndex()) + "]";
    out = out.empty() ? part : part + "." + out;
  }
  return out;
}

}  // namespace

// --- requests ---

// A request not made by Resources has no load behind it: it reads as done and failed.
bool ResourceRequest::isDone() const {
  // A zero wait only polls. The accessors ok, text and result call get instead, which blocks until
  // the load has ended, so poll this first where a stall matters.
  return !result_.valid() || result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}
bool ResourceRequest::ok() const { return result_.valid() && result_.get().has_value(); }
const std::string& ResourceRequest::text() const {
  static const std::string kEmpty;
  if (!result_.valid()) return kEmpty;
  const auto& r = result_.get();
  // The reference points into the shared result, so it must not be kept beyond the life of the
  // request.
  return r ? *r : kEmpty;
}

bool TemplateRequest::isDone() const {
  return !result_.valid() || result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}
bool TemplateRequest::ok() const { return result() != nullptr; }
TemplatePtr TemplateRequest::result() const { return result_.valid() ? result_.get() : nullptr; }

// --- data folder and loads ---

void Resources::SetDataDir(const std::string& path) {
  std::lock_guard lock(gMutex);
  // An empty path returns to the default folder, which is then looked up anew on each use.
  gDataDirSet = !path.empty();
  gDataDir = path;
  gCache.clear();
}

std::string Resources::DataDir() {
  std::lock_guard lock(gMutex);
  return gDataDirSet ? gDataDir : DefaultDataDir();
}

std::optional<std::string> Resources::LoadText(const std::string& resourcePath) {
  return LoadTextFrom(DataDir(), resourcePath);
}

namespace {
// Runs `work` on its own thread; if no thread can be had, runs it here instead.
template <class R, class F>
std::shared_future<R> RunInBackground(F work) {
  auto atOnce = [&] {
    std::promise<R> done;
    done.set_value(work());
    return done.get_future().share();
  };
  if (!kHasThreads) return atOnce();  // a data file read from the page's memory is quick
  try {
    // The async policy forces a real thread, not a deferred call that isDone would never see as
    // ready. By the standard, dropping the last future from std::async waits for the work, so
    // releasing a request early can block.
    return std::async(std::launch::async, std::move(work)).share();
  } catch (const std::system_error& e) {
    Log::Warning("Resources: no thread for a background load ({}); loading at once", e.what());
    return atOnce();
  }
}
}  // namespace

std::shared_ptr<ResourceRequest> Resources::LoadTextAsync(const std::string& resourcePath) {
  auto req = std::make_shared<ResourceRequest>();
  req->path_ = resourcePath;
  // The folder is read now, on the caller's thread, so a later SetDataDir can't race it.
  req->result_ = RunInBackground<std::optional<std::string>>(
      [dir = DataDir(), resourcePath] { return LoadTextFrom(dir, resourcePath); });
  return req;
}

TemplatePtr Resources::LoadTemplate(const std::string& resourcePath) {
  return LoadTemplateFrom(DataDir(), resourcePath);
}

std::shared_ptr<TemplateRequest> Resources::LoadTemplateAsync(const std::string& resourcePath) {
  auto req = std::make_shared<TemplateRequest>();
  req->path_ = resourcePath;
  // The worker goes through the shared cache, so a template loaded earlier is ready almost at
  // once, and a finished load also serves later LoadTemplate calls for that path.
  req->result_ = RunInBackground<TemplatePtr>(
      [dir = DataDir(), resourcePath] { return LoadTemplateFrom(dir, resourcePath); });
  return req;
}

void Resources::ClearTemplateCache() {
  std::lock_guard lock(gMutex);
  gCache.clear();
}

// --- components ---

void Resources::RegisterComponent(const std::string& typeName, ComponentFactory factory) {
  std::lock_guard lock(gMutex);
  // Registering a name again replaces the earlier factory; components already built are not
  // affected.
  gFactories[typeName] = std::move(factory);
}

bool Resources::IsComponentRegistered(const std::string& typeName) {
  std::lock_guard lock(gMutex);
  return gFactories.count(typeName) != 0;
}

std::string Resources::Shown(const json& v) { return ff::Shown(v); }

Color Resources::ParseColor(const json& v, const std::string& name) {
  const auto bad = [&] {
    return TemplateError("field \"" + name + "\" must be [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\", not " +
                         Shown(v));
  };
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') throw bad();
    // At most eight hex digits are read, 32 bits in all, which unsigned long can hold on every
    // platform.
    unsigned long x = 0;
    for (size_t i = 1; i < s.size(); ++i) {
      const char c = s[i];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) throw bad();
      x = x * 16 + static_cast<unsigned long>(d);
    }
    if (s.size() == 7) return Color::Hex(static_cast<unsigned>(x));
    // With eight digits the last two are alpha: "#FF000080" splits into FF0000 and 80, and 128 /
    // 255 gives an alpha of about 0.5.
    return Color::Hex(static_cast<unsigned>(x >> 8), (x & 0xff) / 255.0f);
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) throw bad();
  // Starting from ones makes alpha 1 when only three numbers are given. The numbers are taken as
  // they are, without clamping to 0..1.
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) throw bad();
    c[i] = v[i].get<float>();
  }
  return {c[0], c[1], c[2], c[3]};
}

// --- instantiation ---

Node* Resources::Instantiate(const std::string& templatePath, Node* parent) {
  // This local reference keeps the template alive during the build even if the cache is cleared
  // meanwhile.
  TemplatePtr t = LoadTemplate(templatePath);
  return t ? Instantiate(*t, parent) : nullptr;
}

Node* Resources::Instantiate(const TemplatePtr& templ, Node* parent) {
  if (!templ) {
    Log::Error("Resources: Instantiate was given no template");
    return nullptr;
  }
  return Instantiate(*templ, parent);
}

Node* Resources::Instantiate(const Template& templ, Node* parent) {
  // A Template made by hand has not been through the loader's check.
  if (std::string e = CheckNode(templ.root, "", 0); !e.empty()) {
    Log::Error("Resources: template {}: {}", Printable(templ.path), e);
    return nullptr;
  }
  Scene* scene = nullptr;
  if (!parent) {
    SceneManager* sm = SceneManager::Current();
    // The destination is settled before any building, so a missing scene costs nothing; a given
    // parent need not be in a scene.
    scene = sm ? sm->ActiveScene() : nullptr;
    if (!scene) {
      Log::Error("Resources: template {}: no parent given and no active scene", templ.path);
      return nullptr;
    }
  }

  // Every component type must be known before anything is built.
  std::vector<std::pair<const ComponentFactory*, const json*>> plan;
  std::vector<std::pair<Node*, const json*>> made;
  // The tree belongs to no scene yet, so the early returns below simply free it and nothing has
  // appeared in the game.
  std::unique_ptr<Node> root = BuildNodes(templ.root, made);
  {
    std::lock_guard lock(gMutex);
    // A separate pass over the types, so an unknown one late in the tree is reported before any
    // factory has run.
    for (const auto& [node, desc] : made) {
      auto comps = desc->find("components");
      if (comps == desc->end()) continue;
      for (size_t i = 0; i < comps->size(); ++i) {
        const std::string type = (*comps)[i]["type"].get<std::string>();
        auto f = gFactories.find(type);
        if (f == gFactories.end()) {
          const std::string at = Where(NodePath(node, root.get()), "components[" + std::to_string(i) + "].type");
          Log::Error("Resources: template {}: {}: unknown component type \"{}\"", Printable(templ.path), at,
                     Printable(type));
          return nullptr;
        }
      }
    }
  }

  for (const auto& [node, desc] : made) {
    auto comps = desc->find("components");
    if (comps == desc->end()) continue;
    for (size_t i = 0; i < comps->size(); ++i) {
      const json& fields = (*comps)[i];
      const std::string type = fields["type"].get<std::string>();
      ComponentFactory factory;
      {
        std::lock_guard lock(gMutex);
        // Copied out and the lock released before the call, since a factory may itself load a
        // resource or register a component, and that would lock the same mutex again.
        factory = gFactories[type];
      }
      std::string error;
      try {
        // Components attached to the node here get Awake at once, but OnEnable waits until the
        // finished tree joins a scene.
        factory(*node, fields);
      } catch (const std::exception& e) {
        error = e.what();
      } catch (...) {
        error = "unknown failure";
      }
      if (!error.empty()) {
        const std::string at = Where(NodePath(node, root.get()), "components[" + std::to_string(i) + "]");
        Log::Error("Resources: template {}: {} ({}): {}", Printable(templ.path), at, type, Printable(error));
        // The root has no parent or scene, so this only runs the destroy callbacks of the
        // components made so far; the unique_ptr frees the tree on return.
        Node::DestroyImmediate(root.get());
        return nullptr;
      }
    }
  }

  // Joining comes last, so components are first enabled when the whole tree and all its components
  // exist.
  if (parent) return parent->AddChild(std::move(root));
  return scene->AddRoot(std::move(root));
}

}  // namespace ff
