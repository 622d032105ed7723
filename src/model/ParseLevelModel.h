#pragma once
#include <string>

// The level text converter, a development-time tool: turns the designers' level table into
// the level catalogue JSON. The table has 6 lines per level, comma separated; the first cell
// of a level's first line is a label and is dropped, as are empty cells. The output is a
// valid catalogue only for exactly 6 lines per level and no trailing empty line.
class ParseLevelModel {
 public:
  // Converts the text asset at resource path `dataPath` and appends the JSON and a line
  // break to the file `savePath`, creating it if needed.
  static void ParseLevel(const std::string& dataPath, const std::string& savePath);

  // The conversion itself: the table's text to the catalogue JSON, without whitespace.
  static std::string ConvertText(const std::string& table);
};
