#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "model/LevelDataModel.h"

// Reads the level catalogue (a JSON array of {"lvId": int, "arrange2DList": [[4 ints], ...]})
// and checks what the board set-up relies on: every row holds exactly the 4 codes of
// columns 0 to 3 and every level has exactly two covers. A bad catalogue gives no levels
// and one line naming the level and the problem.
class LevelCatalog {
 public:
  struct Result {
    std::vector<LevelDataModel> levels;
    std::string error;  // empty when the catalogue is good
    bool Ok() const { return error.empty(); }
  };

  static constexpr int kRowCodes = 4;
  static constexpr int kCoversPerLevel = 2;

  static Result Parse(std::string_view json);
  // The same for a file on disk; a file that cannot be read is an error line too.
  static Result ParseFile(const std::string& path);
};
