#include "model/LevelCatalog.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "model/JsonError.h"

namespace {

using nlohmann::json;

// Reads the catalogue event by event straight into level records, so memory is the records
// and not a document tree of the whole file several times their size. It checks what the
// document reader did, in the same order, and keeps reading after the first bad level so
// that a syntax error anywhere is still the one reported, as with a whole-document read.
class CatalogReader : public nlohmann::json_sax<json> {
 public:
  explicit CatalogReader(LevelCatalog::Result& out) : out_(out) {}

  bool null() override { return Scalar(Kind::Other, 0); }
  bool boolean(bool) override { return Scalar(Kind::Other, 0); }
  bool number_integer(number_integer_t v) override { return Scalar(Fits(v) ? Kind::Int : Kind::Other, v); }
  bool number_unsigned(number_unsigned_t v) override {
    return Scalar(v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? Kind::Int : Kind::Other,
                  static_cast<int64_t>(v));
  }
  bool number_float(number_float_t, const string_t&) override { return Scalar(Kind::Other, 0); }
  bool string(string_t&) override { return Scalar(Kind::Other, 0); }
  bool binary(binary_t&) override { return Scalar(Kind::Other, 0); }

  bool start_object(std::size_t) override { return Open(true); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& k) override {
    if (skip_ == 0 && depth_ == 2) key_ = k == "lvId" ? Key::Id : k == "arrange2DList" ? Key::Rows : Key::Other;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    syntax_ = "not valid JSON: " + JsonErrorText(e);
    return false;
  }

  // The result once the input has been read.
  void Finish() {
    if (!syntax_.empty()) {
      Fail(syntax_);
    } else if (!sawTop_) {
      Fail("not a JSON array of levels");
    } else if (problem_.empty() && out_.levels.empty()) {
      Fail("no levels");
    } else if (!problem_.empty()) {
      Fail(problem_);
    }
  }

 private:
  enum class Kind { Int, Other };
  enum class Key { Id, Rows, Other };

  static bool Fits(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
  }

  void Fail(const std::string& error) {
    out_.levels.clear();
    out_.levels.shrink_to_fit();
    out_.error = error;
  }

  // Depths: 0 the catalogue, 1 a level, 2 a level's fields, 3 a row, 4 a code.
  bool Scalar(Kind kind, int64_t v) {
    if (skip_ > 0) return true;
    switch (depth_) {
      case 0: problem_ = problem_.empty() ? "not a JSON array of levels" : problem_; break;
      case 1: LevelProblem("is not an object"); break;
      case 2: Field(kind == Kind::Int, v, false); break;
      case 3: RowProblem("row " + std::to_string(row_ + 1) + " is not an array of codes"), ++row_; break;
      case 4: Code(kind == Kind::Int, v); break;
    }
    return true;
  }

  bool Open(bool object) {
    if (skip_ > 0) {
      ++skip_;
      return true;
    }
    switch (depth_) {
      case 0:
        if (object) return Skip(), problem_ = "not a JSON array of levels", true;
        sawTop_ = true;
        break;
      case 1:
        if (!object) return Skip(), LevelProblem("is not an object"), true;
        level_ = {};
        break;
      case 2:
        if (key_ == Key::Rows && !object) {
          level_.hasRows = level_.rowsArray = true;
          level_.rowProblem.clear();
          level_.covers = 0;
          level_.model.arrange2DList.clear();
          row_ = 0;
          break;
        }
        Skip();
        Field(false, 0, true);
        return true;
      case 3:
        if (object) return Skip(), RowProblem("row " + std::to_string(row_ + 1) + " is not an array of codes"), ++row_, true;
        codes_.clear();
        codeCount_ = 0;
        badCode_ = 0;
        break;
      default:  // a structure where a code belongs
        Skip();
        Code(false, 0);
        return true;
    }
    ++depth_;
    return true;
  }

  bool Close() {
    if (skip_ > 0) {
      --skip_;
      return true;
    }
    --depth_;
    if (depth_ == 1) EndLevel();
    if (depth_ == 3) EndRow();
    return true;
  }

  void Skip() { skip_ = 1; }

  // A value of a level's field: `structure` when it is an object or array (being skipped).
  void Field(bool isInt, int64_t v, bool structure) {
    if (key_ == Key::Id) {
      level_.hasId = true;
      level_.idOk = isInt && !structure;
      if (level_.idOk) level_.model.lvId = static_cast<int32_t>(v);
    } else if (key_ == Key::Rows) {
      level_.hasRows = true;
      level_.rowsArray = false;
    }
  }

  void Code(bool isInt, int64_t v) {
    ++codeCount_;
    if (!isInt) {
      if (badCode_ == 0) badCode_ = codeCount_;
      return;
    }
    codes_.push_back(static_cast<int32_t>(v));
  }

  void EndRow() {
    const std::string name = "row " + std::to_string(++row_);
    if (codeCount_ != LevelCatalog::kRowCodes) {
      RowProblem(name + " has " + std::to_string(codeCount_) + " codes, expected " +
                 std::to_string(LevelCatalog::kRowCodes));
    } else if (badCode_ != 0) {
      RowProblem(name + ", code " + std::to_string(badCode_) + " is not a 32-bit integer");
    } else if (level_.rowProblem.empty()) {
      for (int32_t c : codes_) level_.covers += c == 0;
      if (problem_.empty()) level_.model.arrange2DList.push_back(codes_);
    }
  }

  void RowProblem(const std::string& p) {
    if (level_.rowProblem.empty()) level_.rowProblem = p;
  }

  void EndLevel() {
    const Level& l = level_;
    std::string p;
    if (!l.hasId) {
      p = "\"lvId\" is missing";
    } else if (!l.idOk) {
      p = "\"lvId\" is not a 32-bit integer";
    } else if (!l.hasRows) {
      p = "\"arrange2DList\" is missing";
    } else if (!l.rowsArray) {
      p = "\"arrange2DList\" is not an array of rows";
    } else if (!l.rowProblem.empty()) {
      p = l.rowProblem;
    } else if (l.covers != LevelCatalog::kCoversPerLevel) {
      p = "has " + std::to_string(l.covers) + (l.covers == 1 ? " cover" : " covers") + ", expected exactly " +
          std::to_string(LevelCatalog::kCoversPerLevel);
    }
    ++index_;
    if (!p.empty()) {
      std::string name = "level " + std::to_string(index_);
      if (l.hasId && l.idOk) name += " (lvId " + std::to_string(l.model.lvId) + ")";
      LevelProblem(p, name);
    } else if (problem_.empty()) {
      level_.model.arrange2DList.shrink_to_fit();
      out_.levels.push_back(std::move(level_.model));
    }
  }

  // The first bad level is the one reported; what comes after it is only read for syntax.
  void LevelProblem(const std::string& p, std::string name = {}) {
    if (name.empty()) name = "level " + std::to_string(++index_);
    if (problem_.empty()) {
      problem_ = name + ": " + p;
      out_.levels.clear();
      out_.levels.shrink_to_fit();
    }
  }

  struct Level {
    LevelDataModel model;
    bool hasId = false, idOk = false, hasRows = false, rowsArray = false;
    std::string rowProblem;
    int covers = 0;
  };

  LevelCatalog::Result& out_;
  int depth_ = 0;
  int skip_ = 0;  // nesting inside a value that is being passed over
  bool sawTop_ = false;
  Key key_ = Key::Other;
  Level level_;
  size_t index_ = 0;  // levels seen
  int row_ = 0;       // rows seen in the current rows array
  std::vector<int32_t> codes_;
  int codeCount_ = 0;
  int badCode_ = 0;  // 1-based position of the first code that is not a 32-bit integer
  std::string problem_;
  std::string syntax_;
};

template <class Input>
LevelCatalog::Result Read(Input&& input) {
  LevelCatalog::Result result;
  CatalogReader reader(result);
  json::sax_parse(std::forward<Input>(input), &reader);
  reader.Finish();
  return result;
}

}  // namespace

LevelCatalog::Result LevelCatalog::Parse(std::string_view text) { return Read(text); }

LevelCatalog::Result LevelCatalog::ParseFile(const std::string& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!in) {
    Result r;
    r.error = "cannot read " + path;
    return r;
  }
  // Read as it comes: the file's text is never held whole.
  return Read(in.get());
}
