/*
 * Keeps the run's single touch record, looking up the held node's FoodController once, when set.
 */
#include "game/HoldModel.h"

#include "board/FoodController.h"
#include "scene/Node.h"

HoldModel& HoldModel::Instance() {
  static HoldModel instance;
  return instance;
}

void HoldModel::SetFood(ff::Node* node) {
  food = node;
  foodController = node ? node->GetComponent<FoodController>() : nullptr;
}
