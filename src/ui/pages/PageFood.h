#pragma once
#include <cstdint>

namespace ff {
class Node;
class Text;
}  // namespace ff
class FoodController;

// How a page shows a food's 3D model in its 2D layout: the model made from the food's
// template in `holder` (replacing the holder's first child) with every node of it on
// `layer`; the caller picks its display mode. The holder's UiMeshes draws it there and
// nowhere else.
class PageFood {
 public:
  static constexpr const char* kTemplateFolder = "Prefabs/Cubes/";
  // The model, or null when the index is outside the catalogue or the template does not
  // load (the holder is cleared either way).
  static FoodController* Show(ff::Node* holder, int32_t food, int32_t layer);
  // Removes the holder's first child, if any.
  static void Clear(ff::Node* holder);
  // The holder's model node, or null.
  static ff::Node* Shown(ff::Node* holder);
  // Puts the food's name (in the player's language) on `text`; nothing for an index
  // outside the catalogue.
  static void Name(ff::Text* text, int32_t food);
};
