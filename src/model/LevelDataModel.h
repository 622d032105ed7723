#pragma once
#include <cstdint>
#include <vector>

// One level of the catalogue. Rows run top to bottom, each with the codes of columns 0 to 3:
// negative is an empty cell, 0 a cover piece, positive a food piece (the value itself carries
// no meaning; the food is chosen when the level is laid out).
struct LevelDataModel {
  int32_t lvId = 0;
  std::vector<std::vector<int32_t>> arrange2DList;
};
