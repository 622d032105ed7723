#include "model/LevelCatalog.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "model/JsonError.h"

namespace {

using nlohmann::json;

bool IsInt32(const json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
  if (!v.is_number_integer()) return false;
  const int64_t x = v.get<int64_t>();
  return x >= std::numeric_limits<int32_t>::min() && x <= std::numeric_limits<int32_t>::max();
}

// Checks one level record and fills `out`; returns the problem, or an empty text.
std::string ReadLevel(const json& v, LevelDataModel& out) {
  if (!v.is_object()) return "is not an object";
  const auto id = v.find("lvId");
  if (id == v.end()) return "\"lvId\" is missing";
  if (!IsInt32(*id)) return "\"lvId\" is not a 32-bit integer";
  out.lvId = id->get<int32_t>();
  const auto rows = v.find("arrange2DList");
  if (rows == v.end()) return "\"arrange2DList\" is missing";
  if (!rows->is_array()) return "\"arrange2DList\" is not an array of rows";
  int covers = 0;
  for (size_t r = 0; r < rows->size(); ++r) {
    const json& row = (*rows)[r];
    const std::string name = "row " + std::to_string(r + 1);
    if (!row.is_array()) return name + " is not an array of codes";
    if (row.size() != LevelCatalog::kRowCodes)
      return name + " has " + std::to_string(row.size()) + " codes, expected " + std::to_string(LevelCatalog::kRowCodes);
    std::vector<int32_t> codes;
    for (size_t c = 0; c < row.size(); ++c) {
      if (!IsInt32(row[c])) return name + ", code " + std::to_string(c + 1) + " is not a 32-bit integer";
      codes.push_back(row[c].get<int32_t>());
      covers += codes.back() == 0;
    }
    out.arrange2DList.push_back(std::move(codes));
  }
  if (covers != LevelCatalog::kCoversPerLevel)
    return "has " + std::to_string(covers) + (covers == 1 ? " cover" : " covers") + ", expected exactly " +
           std::to_string(LevelCatalog::kCoversPerLevel);
  return {};
}

}  // namespace

LevelCatalog::Result LevelCatalog::Parse(std::string_view text) {
  Result result;
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    result.error = "not valid JSON: " + JsonErrorText(e);
    return result;
  }
  if (!root.is_array()) {
    result.error = "not a JSON array of levels";
    return result;
  }
  if (root.empty()) {
    result.error = "no levels";
    return result;
  }
  result.levels.reserve(root.size());
  for (size_t i = 0; i < root.size(); ++i) {
    LevelDataModel level;
    const std::string problem = ReadLevel(root[i], level);
    if (!problem.empty()) {
      std::string name = "level " + std::to_string(i + 1);
      if (root[i].is_object() && root[i].contains("lvId") && IsInt32(root[i]["lvId"]))
        name += " (lvId " + std::to_string(root[i]["lvId"].get<int32_t>()) + ")";
      result.levels.clear();
      result.error = name + ": " + problem;
      return result;
    }
    result.levels.push_back(std::move(level));
  }
  return result;
}

LevelCatalog::Result LevelCatalog::ParseFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Result r;
    r.error = "cannot read " + path;
    return r;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}
