#pragma once

namespace ff {

// The three display variants of a food piece: whole, after the first bite, after the second.
enum class FoodVariant { Whole = 0, OneBite = 1, TwoBites = 2 };
constexpr int kFoodVariantCount = 3;

}  // namespace ff
