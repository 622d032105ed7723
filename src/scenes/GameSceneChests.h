#pragma once

namespace ff {
class Node;
}  // namespace ff
class GameKeyRewardPage;
class GameSurpriseGiftPage;

// Lays out the two prize screens that can follow a won level on the game scene's canvas:
// the key chest room (nine chests, the keys to open them, the best prize on show) and the
// surprise gift (the shaking box and what it gives). Their logic lives in src/ui/pages.
GameKeyRewardPage* BuildKeyRoom(ff::Node* canvasNode);
GameSurpriseGiftPage* BuildSurpriseGift(ff::Node* canvasNode);
