#pragma once
#include <cstdint>

// A piece is a food or one of the level's two covers (the bread that must close both ends
// of the finished stack).
enum class FoodType : int32_t { NORMAL = 0, COVER = 1 };
