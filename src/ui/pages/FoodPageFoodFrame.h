#pragma once
#include <cstdint>

#include "scene/Component.h"

namespace ff {
class Node;
class Text;
}  // namespace ff
class FoodController;

// One tile of the food collection: the food's 3D model in its holder, in the owned look
// turning about the vertical axis once every 2 s, or in the locked look standing still.
class FoodPageFoodFrame : public ff::Component {
 public:
  ff::Node* whiteBg = nullptr;   // the tile's background (not driven here)
  ff::Node* foodRoot = nullptr;  // holder of the model; the turning axis
  FoodController* foodController = nullptr;
  int32_t foodIndex = 0;
  bool isUnlock = false;
  // Optional: a lock badge shown while not owned, and the food's name.
  ff::Node* lockBadge = nullptr;
  ff::Text* nameText = nullptr;

  static constexpr float kTurnSeconds = 2;

  // Makes the model of `foodIndex` under the holder in its owned or locked look.
  void Init(int32_t foodIndex);
  // A new look (material only); the turn starts again from the front.
  void Reflash(bool isUnlock);
  // Puts a model and everything under it on the UI layer.
  static void ChangeLayer(ff::Node* object);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Spin();
  void StopSpin();
  void ShowOwnership();
};
