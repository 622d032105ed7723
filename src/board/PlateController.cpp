/*
 * Records the plate's world and local position when it wakes.
 */
#include "board/PlateController.h"

#include "scene/Node.h"

void PlateController::Awake() {
  initPosition = GetNode().Position();
  initLocalPosition = GetNode().LocalPosition();
}
