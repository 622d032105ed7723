/*
 * Checks loading text and JSON templates from a data directory, and building node trees out of
 * them. Each fixture test gets its own temporary directory, a captured log and a headless app with
 * a live parent node; it writes files, loads them, and checks both the result and the error lines.
 * The data directory, log capture, component registry, template cache and Label counters are
 * shared by the whole process, so the fixture sets up what it needs, and tests that rewrite a
 * template clear the cache before loading it again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/Log.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "scene/Component.h"
#include "scene/Node.h"
#include "scene/Resources.h"
#include "scene/SceneManager.h"

namespace ff {
namespace fs = std::filesystem;

namespace {

// An error is logged as one line ending in a newline, so counting newlines counts the errors.
int LineCount(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

template <class Req>
bool WaitDone(const Req& r) {
  // Sleeps at most 500 times 2 ms, about a second, so a request that never finishes fails the test
  // instead of hanging it. No frames are run, so completion must not depend on the main loop.
  for (int i = 0; i < 500 && !r->isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return r->isDone();
}

// A component the templates below can name; counts lives so a failed build can be seen
// to clean up after itself.
struct Label : Component {
  static inline int alive = 0;
  // Counts OnEnable calls and is never lowered when a component is disabled or destroyed.
  static inline int enabled = 0;
  std::string text;
  float size = 1;
  Color tint;
  Node* found = nullptr;
  Label() { ++alive; }
  ~Label() override { --alive; }
  void OnEnable() override { ++enabled; }
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/ff-res-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    data_ = root_ / "data";
    fs::create_directories(data_);
    Resources::SetDataDir(data_.string());
    Log::SetCapture(&log_);
    Label::alive = Label::enabled = 0;
    Resources::RegisterComponent("Label", [](Node& node, const nlohmann::json& f) {
      auto* l = node.AddComponent<Label>();
      l->text = Resources::Field<std::string>(f, "text", "");
      l->size = Resources::Field<float>(f, "size", 1.0f);
      l->tint = Resources::Field<Color>(f, "tint", Color{});
      // Looks the node up while the component is being made, so it finds a child only if children
      // are built before components.
      if (f.contains("find")) l->found = node.Find(Resources::RequiredField<std::string>(f, "find"));
    });
    // Reads a required field and adds no component, so a template can be made to fail at a chosen
    // place.
    Resources::RegisterComponent("Broken", [](Node&, const nlohmann::json& f) {
      Resources::RequiredField<int>(f, "count");
    });
    app_.Scenes().Register("Test", [](Scene&) {});
    app_.Scenes().LoadScene("Test");
    parent_ = app_.Scenes().ActiveScene()->CreateNode("parent");
  }
  void TearDown() override {
    // The log keeps a pointer to log_, which must be withdrawn before the fixture is destroyed.
    // The app is torn down after this point and no longer logs into the string.
    Log::SetCapture(nullptr);
    Resources::SetDataDir("");
    fs::remove_all(root_);
  }
  // Creates missing folders and replaces an existing file. Binary mode keeps the bytes exactly as
  // given, and base lets a test write outside the data directory.
  void Write(const fs::path& rel, const std::string& text, const fs::path& base = {}) {
    const fs::path p = (base.empty() ? data_ : base) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

  fs::path root_, data_;
  std::string log_;
  App app_{AppOptions{}, std::make_unique<HeadlessPlatform>()};
  Node* parent_ = nullptr;
};

TEST_F(ResourcesTest, LoadTextPrefersJsonThenTxtThenTheExactName) {
  Write("GameData/A.json", "json");
  Write("GameData/A.txt", "txt");
  Write("GameData/A", "bare");
  Write("GameData/B.txt", "txt");
  Write("GameData/B", "bare");
  Write("GameData/C", "bare");
  Write("GameData/D.json", "[1]");
  Write("x..y/E.txt", "dots inside a name are fine");
  const std::pair<const char*, const char*> rows[] = {
      {"GameData/A", "json"}, {"GameData/B", "txt"},       {"GameData/C", "bare"},
      {"GameData/D.json", "[1]"}, {"./GameData/C", "bare"}, {"x..y/E", "dots inside a name are fine"},
  };
  // A.json wins over A.txt and the bare A. "GameData/D.json" has no file with a further extension,
  // so the exact name is used, and ".." is refused only as a whole path part, so "x..y" passes.
  for (const auto& [path, want] : rows) EXPECT_EQ(Resources::LoadText(path).value_or("<none>"), want) << path;
  EXPECT_TRUE(log_.empty()) << log_;
}

TEST_F(ResourcesTest, UnsafeOrMissingPathsGiveNothingAndOneErrorLine) {
  // This file really exists beside the data directory, so a path that got past the checks would
  // find it and fail the test.
  Write("secret.txt", "outside", root_);
  Write("GameData/Level.json", "[]");
  // The length of 20 keeps the part after the NUL: 14 characters, the NUL and 5 more. Without it
  // the string would end at "GameData/Level", which exists. "GameData/.." is refused although it
  // stays within the data directory.
  const std::pair<std::string, const char*> rows[] = {
      {(root_ / "secret").string(), "absolute"},
      {"../secret", "\"..\""},
      {"GameData/../../secret", "\"..\""},
      {"GameData/..", "\"..\""},
      {std::string("GameData/Level\0.json", 20), "NUL"},
      {"", "empty"},
      {"GameData/Nope", "GameData/Nope"},
      {"GameData", "GameData"},  // a folder is not a text asset
  };
  for (const auto& [path, why] : rows) {
    log_.clear();
    EXPECT_FALSE(Resources::LoadText(path).has_value()) << path;
    EXPECT_EQ(LineCount(log_), 1) << log_;
    EXPECT_NE(log_.find(why), std::string::npos) << log_;
    // The refused path contains a NUL, which must not reach the log as a raw byte.
    EXPECT_EQ(log_.find('\0'), std::string::npos);
  }
}

TEST_F(ResourcesTest, DataDirComesFromSetterThenEnvironmentThenBuildDefault) {
  const char* old = std::getenv("FF_DATA_DIR");
  // The text is copied because setenv and unsetenv may invalidate the pointer that getenv
  // returned.
  const std::string saved = old ? old : "";
  EXPECT_EQ(Resources::DataDir(), data_.string());
  Resources::SetDataDir("");
  setenv("FF_DATA_DIR", "/from/env", 1);
  EXPECT_EQ(Resources::DataDir(), "/from/env");
  unsetenv("FF_DATA_DIR");
  EXPECT_EQ(Resources::DataDir(), FF_DEFAULT_DATA_DIR);
  // If the variable was not set at the start, the unsetenv above has already restored that state.
  if (old) setenv("FF_DATA_DIR", saved.c_str(), 1);
}

TEST_F(ResourcesTest, AsyncTextLoadsOffTheCallingThread) {
  Write("GameData/Food.json", R"(["Bread","Tomato"])");
  auto ok = Resources::LoadTextAsync("GameData/Food");
  auto missing = Resources::LoadTextAsync("GameData/Nothing");
  auto dropped = Resources::LoadTextAsync("GameData/Food");
  dropped.reset();  // giving up on a request is allowed at any time
  ASSERT_TRUE(WaitDone(ok));
  ASSERT_TRUE(WaitDone(missing));
  EXPECT_TRUE(ok->ok());
  EXPECT_EQ(ok->text(), R"(["Bread","Tomato"])");
  EXPECT_EQ(ok->path(), "GameData/Food");
  EXPECT_FALSE(missing->ok());
  EXPECT_EQ(missing->text(), "");
  // Read only after the request is done, so the error has to be logged before the request reports
  // completion.
  EXPECT_NE(log_.find("GameData/Nothing"), std::string::npos);
}

// Four nodes and two Labels, one of them on an inactive node. "Whole" gives only its name, so it
// shows the defaults, and the two tints cover the hex and the array form.
constexpr const char* kTomato = R"({
  // comments are allowed in templates
  "name": "Tomato", "layer": 11, "position": [1, 2, -3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
  "components": [ { "type": "Label", "text": "root", "size": 0.5, "tint": "#FF000080", "find": "Bite1" } ],
  "children": [
    { "name": "Whole" },
    { "name": "Bite1", "active": false, "layer": 5,
      "components": [ { "type": "Label", "tint": [0, 1, 0] } ],
      "children": [ { "name": "Deep", "position": [0, 0, 1] } ] }
  ] })";

TEST_F(ResourcesTest, InstantiateBuildsTheWholeTreeUnderTheParent) {
  Write("Prefabs/Cubes/Tomato.json", kTomato);
  Node* n = Resources::Instantiate("Prefabs/Cubes/Tomato", parent_);
  ASSERT_NE(n, nullptr) << log_;
  EXPECT_EQ(n->Parent(), parent_);
  EXPECT_EQ(n->Name(), "Tomato");
  EXPECT_EQ(n->Layer(), 11);
  EXPECT_EQ(n->LocalPosition(), Vec3(1, 2, -3));
  // The angle passes through a quaternion, so it is compared with a tolerance, while position and
  // scale must match exactly.
  EXPECT_NEAR(n->LocalEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(n->LocalScale(), Vec3(2));
  ASSERT_EQ(n->ChildCount(), 2u);
  Node* whole = n->Child(0);
  Node* bite = n->Child(1);
  EXPECT_EQ(whole->Name(), "Whole");
  EXPECT_TRUE(whole->ActiveSelf());
  // The layer is not inherited: the parent has 11, but a child that names none gets 0.
  EXPECT_EQ(whole->Layer(), 0);
  EXPECT_EQ(whole->LocalScale(), Vec3(1));
  EXPECT_FALSE(bite->ActiveSelf());
  EXPECT_EQ(bite->Layer(), 5);
  ASSERT_EQ(bite->ChildCount(), 1u);
  EXPECT_EQ(bite->Child(0)->LocalPosition(), Vec3(0, 0, 1));

  auto* l = n->GetComponent<Label>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->text, "root");
  EXPECT_FLOAT_EQ(l->size, 0.5f);
  // The hex digits are red, green, blue, alpha: FF is 1 and 80 is 128 out of 255. The array form
  // below may leave alpha out and then gets 1.
  EXPECT_EQ(l->tint, Color(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(l->found, bite) << "children exist before components are made";
  ASSERT_NE(bite->GetComponent<Label>(), nullptr);
  EXPECT_EQ(bite->GetComponent<Label>()->tint, Color(0, 1, 0, 1));
  // Holds only if a node's active flag is applied before its components are added; otherwise the
  // Label on Bite1 would be enabled briefly and counted.
  EXPECT_EQ(Label::enabled, 1) << "only the component on an active node is enabled";
  EXPECT_TRUE(log_.empty()) << log_;

  // Each instantiation is a separate copy of the cached template.
  Node* again = Resources::Instantiate("Prefabs/Cubes/Tomato", parent_);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, n);
  EXPECT_EQ(parent_->ChildCount(), 2u);
  // Two Labels in each of the two copies.
  EXPECT_EQ(Label::alive, 4);
}

TEST_F(ResourcesTest, NullParentMakesARootOfTheActiveScene) {
  Write("Prefabs/Plate.json", R"({"name": "Plate"})");
  Node* n = Resources::Instantiate("Prefabs/Plate", nullptr);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Parent(), nullptr);
  EXPECT_EQ(n->GetScene(), app_.Scenes().ActiveScene());

  SceneManager* current = SceneManager::Current();
  // Takes the current manager away for one call. Only non-fatal expectations stand before it is
  // put back, so the restore is reached even if they fail.
  SceneManager::SetCurrent(nullptr);
  EXPECT_EQ(Resources::Instantiate("Prefabs/Plate", nullptr), nullptr);
  SceneManager::SetCurrent(current);
  EXPECT_NE(log_.find("no active scene"), std::string::npos) << log_;
}

TEST_F(ResourcesTest, TemplatesAreParsedOnceAndCached) {
  Write("Prefabs/Key.json", R"({"name": "Key"})");
  TemplatePtr a = Resources::LoadTemplate("Prefabs/Key");
  ASSERT_NE(a, nullptr);
  Write("Prefabs/Key.json", R"({"name": "Changed"})");
  // The file on disk has changed, but the cached object is returned until the cache is cleared.
  EXPECT_EQ(Resources::LoadTemplate("Prefabs/Key"), a);
  Resources::ClearTemplateCache();
  TemplatePtr b = Resources::LoadTemplate("Prefabs/Key");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->root["name"], "Changed");
  EXPECT_EQ(b->path, "Prefabs/Key");
}

TEST_F(ResourcesTest, AsyncTemplateLoadGivesATemplateToInstantiate) {
  Write("Prefabs/Cubes/Tomato.json", kTomato);
  auto req = Resources::LoadTemplateAsync("Prefabs/Cubes/Tomato");
  auto bad = Resources::LoadTemplateAsync("Prefabs/Cubes/Nope");
  ASSERT_TRUE(WaitDone(req));
  ASSERT_TRUE(WaitDone(bad));
  ASSERT_TRUE(req->ok());
  // Comparing pointers shows that both ways of loading share one parsed template, not two equal
  // ones.
  EXPECT_EQ(req->result(), Resources::LoadTemplate("Prefabs/Cubes/Tomato")) << "async loads fill the cache";
  Node* n = Resources::Instantiate(req->result(), parent_);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Name(), "Tomato");
  EXPECT_FALSE(bad->ok());
  // A failed request has a null result, and instantiating that gives null as well, so callers may
  // pass it on unchecked.
  EXPECT_EQ(Resources::Instantiate(bad->result(), parent_), nullptr);
}

// Every bad template gives null, one error line naming the template and the field, and
// leaves the parent as it was (components already made are destroyed again).
TEST_F(ResourcesTest, BadTemplatesFailCleanlyNamingTemplateAndField) {
  struct Row {
    const char* json;
    std::vector<const char*> expect;
  };
  // The first row fails after a Label has been made beside the bad component, and the "size" and
  // "tint" rows fail after AddComponent, so there is something to undo. Places are written as a
  // path from the root, such as children[0].components[1].type.
  const Row rows[] = {
      {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Label"}, {"type": "Nope"}]}]})",
       {"children[0].components[1].type", "unknown component type \"Nope\""}},
      {R"({"name": "A", "components": [{"type": "Label"}], "children": [{"name": "B", "components": [{"type": "Broken"}]}]})",
       {"children[0].components[0] (Broken)", "\"count\" is missing"}},
      {R"({"name": "A", "components": [{"type": "Broken", "count": "three"}]})",
       {"components[0] (Broken)", "\"count\" must be an integer"}},
      {R"({"name": "A", "components": [{"type": "Label", "size": "big"}]})", {"\"size\" must be a number"}},
      {R"({"name": "A", "components": [{"type": "Label", "tint": "#12345"}]})", {"\"tint\" must be"}},
      {R"({"name": "A", "children": [{"name": "B", "position": [0, 0]}]})",
       {"children[0].position: must be an array of 3 numbers"}},
      {R"({"name": "A", "layer": "five"})", {"layer: must be an integer"}},
      {R"({"name": "A", "active": 1})", {"active: must be true or false"}},
      {R"({"layer": 1})", {"name: is missing"}},
      {R"({"name": "A", "children": {"name": "B"}})", {"children: must be an array"}},
      {R"({"name": "A", "components": [{"text": "no type"}]})", {"components[0].type: is missing"}},
      {R"([1, 2])", {"root: must be an object"}},
      {R"({"name": "A", )", {"not valid JSON"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.json);
    // Every row reuses one path, so without this a template cached for an earlier row could be
    // returned instead of the new text.
    Resources::ClearTemplateCache();
    Write("Prefabs/Bad.json", r.json);
    log_.clear();
    EXPECT_EQ(Resources::Instantiate("Prefabs/Bad", parent_), nullptr);
    // Exactly one line: a failure deep in the tree must not be reported again by the levels above
    // it.
    EXPECT_EQ(LineCount(log_), 1) << log_;
    EXPECT_NE(log_.find("Prefabs/Bad"), std::string::npos) << log_;
    for (const char* e : r.expect) EXPECT_NE(log_.find(e), std::string::npos) << log_;
    EXPECT_EQ(parent_->ChildCount(), 0u);
    // No frame runs in this loop, so the half-built tree has to be destroyed at once and not at
    // the end of a frame.
    EXPECT_EQ(Label::alive, 0);
  }
}

TEST_F(ResourcesTest, DeepNestingIsRefusedRatherThanRecursedInto) {
  std::string deep = R"({"name": "n"})";
  // Wraps the text from the inside out; 200 rounds make 201 nested nodes, which is past the limit.
  for (int i = 0; i < 200; ++i) deep = R"({"name": "n", "children": [)" + deep + "]}";
  Write("Prefabs/Deep.json", deep);
  EXPECT_EQ(Resources::Instantiate("Prefabs/Deep", parent_), nullptr);
  EXPECT_NE(log_.find("nested deeper"), std::string::npos) << log_;
}

TEST(ResourcesField, ReadsTypedValuesAndNamesTheFieldOnError) {
  const nlohmann::json f = {{"v", {1, 2, 3}}, {"c", {0.5, 0.5, 0.5, 0.25}}, {"n", 3}, {"b", true}, {"s", "x"}};
  EXPECT_EQ(Resources::Field<Vec3>(f, "v", Vec3(0)), Vec3(1, 2, 3));
  // The fallback is for absent fields only. A field that is present with the wrong type throws, as
  // the rows below show.
  EXPECT_EQ(Resources::Field<Vec3>(f, "absent", Vec3(9)), Vec3(9));
  EXPECT_EQ(Resources::Field<Color>(f, "c", Color{}), Color(0.5f, 0.5f, 0.5f, 0.25f));
  EXPECT_EQ(Resources::Field<int>(f, "n", 0), 3);
  EXPECT_FLOAT_EQ(Resources::Field<float>(f, "n", 0), 3.0f);  // an integer is a number too
  EXPECT_TRUE(Resources::Field<bool>(f, "b", false));
  // The calls are stored as functions so that each one throws inside the try block below and not
  // while the table is built.
  const std::pair<std::function<void()>, const char*> bad[] = {
      {[&] { Resources::Field<Vec4>(f, "v", Vec4(0)); }, "\"v\" must be an array of 4 numbers"},
      {[&] { Resources::Field<bool>(f, "n", false); }, "\"n\" must be true or false"},
      {[&] { Resources::Field<int>(f, "s", 0); }, "\"s\" must be an integer"},
      {[&] { Resources::Field<std::string>(f, "n", ""); }, "\"n\" must be a text"},
      {[&] { Resources::RequiredField<float>(f, "gone"); }, "\"gone\" is missing"},
  };
  for (const auto& [call, msg] : bad) {
    try {
      call();
      // Reached only if the call returned normally, which would mean that a bad value was
      // accepted.
      ADD_FAILURE() << "no error for " << msg;
    } catch (const TemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(msg), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace ff
