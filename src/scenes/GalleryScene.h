#pragma once
#include <string>
#include <vector>

#include "scene/Component.h"

namespace ff {
class Camera;
class FoodModel;
class Node;
class Scene;
class SceneManager;
class Text;
}  // namespace ff

// The model gallery (--gallery): every food of the catalogue, then the key marker, the
// new-food label and the plate, in a 5-column grid, each turning slowly under its name.
// The foods show whole, after one bite, after two bites and locked, in turn, so every
// variant of every template can be checked by eye.
class GalleryScene : public ff::Component {
 public:
  static constexpr const char* kName = "Gallery";
  static constexpr int kColumns = 5;
  static constexpr float kCellSize = 1.2f;
  // Seconds each look (whole, one bite, two bites, locked) is shown.
  static constexpr float kLookSeconds = 1.6f;
  static constexpr float kTurnDegreesPerSecond = 40;

  // The scene builder: camera, grid, labels and this component driving them.
  static void Build(ff::Scene& scene);
  static void Register(ff::SceneManager& scenes);

  struct Slot {
    std::string name;
    ff::Node* turn = nullptr;                   // spins in the piece's own plane
    std::vector<ff::FoodModel*> models;         // every model of the template
    bool food = false;                          // foods cycle their looks, props do not
    ff::Text* label = nullptr;
  };
  const std::vector<Slot>& Slots() const { return slots_; }
  // 0 whole, 1 one bite, 2 two bites, 3 locked.
  int Look() const { return look_; }

  void Update() override;

 private:
  void PlaceLabels();

  std::vector<Slot> slots_;
  ff::Camera* camera_ = nullptr;
  ff::Node* canvasRoot_ = nullptr;
  int look_ = 0;
  double time_ = 0;
  int labelScreenW_ = 0, labelScreenH_ = 0;
};
