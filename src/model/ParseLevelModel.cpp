/*
 * Builds the catalogue JSON by joining text, with a line's position modulo 6 deciding where a
 * level opens and closes. ParseLevel loads the table, converts it with ConvertText and appends the
 * result.
 */
#include "model/ParseLevelModel.h"

#include <cctype>
#include <vector>

#include "core/Files.h"
#include "core/Log.h"
#include "scene/Resources.h"

namespace {

// Running one past the end flushes the last part; empty parts are kept, so "a,,b" gives three.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t begin = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == sep) {
      parts.push_back(text.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  return parts;
}

}  // namespace

std::string ParseLevelModel::ConvertText(const std::string& table) {
  const std::vector<std::string> lines = Split(table, '\n');
  ff::Log::Info("fLines.Length={}", lines.size());
  std::string json = "[";
  for (size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> cells;
    for (std::string& cell : Split(lines[i], ','))
      if (!cell.empty()) cells.push_back(std::move(cell));
    if (i % 6 == 0) {
      json += "{\" lvId\":" + std::to_string(i / 6) + ",\"arrange2DList\":[";
      // The label column of the table.
      if (!cells.empty()) cells.erase(cells.begin());
    }
    std::string joined;
    for (size_t c = 0; c < cells.size(); ++c) joined += (c ? "," : "") + cells[c];
    // With 12 lines, i = 5 writes "]}," and i = 11 "]}", as no comma may follow the last level.
    if (i % 6 == 5)
      json += "[" + joined + "]" + (i + 1 == lines.size() ? "]}" : "]},");
    else
      json += "[" + joined + "],";
  }
  json += "]";
  ff::Log::Info("jsonStr=={}", json);
  std::string compact;
  compact.reserve(json.size());
  // Needed for more than size: it turns the key " lvId" into the "lvId" that LevelCatalog looks
  // for, and drops carriage returns.
  for (char ch : json)
    if (!std::isspace(static_cast<unsigned char>(ch))) compact += ch;
  return compact;
}

void ParseLevelModel::ParseLevel(const std::string& dataPath, const std::string& savePath) {
  // Resources has already written the reason when the asset is missing or refused.
  const std::optional<std::string> table = ff::Resources::LoadText(dataPath);
  if (!table) return;
  const std::string json = ConvertText(*table);
  if (!ff::AppendToFile(savePath, json + '\n')) ff::Log::Error("ParseLevel: cannot append to {}", savePath);
}
