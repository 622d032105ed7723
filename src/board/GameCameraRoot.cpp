/*
 * Moves the board camera to one of two preset spots, chosen by column count.
 */
#include "board/GameCameraRoot.h"

#include "render/Camera.h"
#include "scene/Node.h"

void GameCameraRoot::ChangeCameraRootByCol(int32_t colNumber) {
  ff::Node* spot = colNumber >= 4 ? cameraFourCol : cameraThreeCol;
  if (!_camera || !spot) return;
  _camera->GetNode().SetPosition(spot->Position());
}
