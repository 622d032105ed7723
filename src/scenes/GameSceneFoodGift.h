#pragma once

namespace ff {
class Node;
}  // namespace ff
class FoodGiftPage;

// Lays out the food gift page (the bought food's reveal and the video offer of a second)
// on the game scene's canvas; its logic lives in src/ui/pages/FoodGiftPage.
FoodGiftPage* BuildFoodGiftPage(ff::Node* canvasNode);
