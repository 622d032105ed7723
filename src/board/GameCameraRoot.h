#pragma once
#include <cstdint>

#include "scene/Component.h"

namespace ff {
class Camera;
class Node;
}  // namespace ff

// The board camera and its two spots: where it stands for a four-column board and for
// a narrower one.
class GameCameraRoot : public ff::Component {
 public:
  ff::Node* root = nullptr;
  ff::Camera* _camera = nullptr;
  ff::Node* cameraFourCol = nullptr;
  ff::Node* cameraThreeCol = nullptr;

  ff::Camera* _Camera() const { return _camera; }
  // The camera moves to the four-column spot for 4 or more columns, else the other.
  void ChangeCameraRootByCol(int32_t colNumber);
  void ResetOption() {}
};
